#pragma once
#include "graphics/Graphic.h"
#include <functional>
#include <memory>

namespace kelpora::mf {
class MetafileData;
}

namespace vcl {

// Windows and enhanced metafiles alike: a Windows metafile is held in the
// enhanced form, so one player draws both.
class TMetafile : public TGraphic {
public:
    int Width() const override;
    int Height() const override;
    bool Empty() const override { return !m_data; }
    void LoadFromFile(const QString& path) override;
    void Draw(QPainter& p, const QRect& dest) const override;
    std::unique_ptr<TGraphic> shareImage() const override;

    const kelpora::mf::MetafileData* data() const { return m_data.get(); }
    // The picture's data, kept alive by whoever holds the pointer (a drawing
    // on another thread).
    std::shared_ptr<const kelpora::mf::MetafileData> sharedData() const { return m_data; }

private:
    std::shared_ptr<const kelpora::mf::MetafileData> m_data;
};

// The screen's dots per inch used for metafile sizes: from the source the
// application installs (the screen its main window stands on), else the
// primary screen's.
int screenDpi();
using DpiSource = std::function<int()>;   // 0 or less: no answer
// Returns the source installed before.
DpiSource setScreenDpiSource(DpiSource source);

} // namespace vcl
