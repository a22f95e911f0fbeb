#pragma once
// The wait cursor over the whole program while the interface thread is held
// up by a reading it can't hand off; restored when the object goes.
#include <QGuiApplication>

namespace vcl {

class BusyCursor {
public:
    BusyCursor() : m_set(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_set)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set;
};

} // namespace vcl
