// The program: creates the browser window, then the hidden view window, and
// runs until the browser window is closed.
#include "browser/ImageWin.h"
#include "forms/Application.h"
#include "forms/ScreenDensity.h"
#include "forms/WindowSystem.h"
#include "viewer/ViewWin.h"
#include <QApplication>
#include <QFont>
#include <QMessageBox>

int main(int argc, char** argv)
{
    vcl::prepareScreenDensity();
    // Only X11 lets the program place its windows itself: on a Wayland
    // session it runs through the X server that session provides.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QByteArray platform = vcl::windowsystem::platformToRequest(
        qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), arguments);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication qapp(argc, argv);
    // Lets the desktop match the windows to the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(KELPORA_APP_ID));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    vcl::TApplication app(QString::fromLocal8Bit(argv[0]));
    try {
        app.Initialize();
        app.CreateForm(ImageForm);
        app.CreateForm(ViewForm);
    } catch (const vcl::LayoutError& e) {
        QMessageBox::critical(nullptr, app.Title, e.message());
        return 1;
    }
    return app.Run();
}
