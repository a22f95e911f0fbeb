/*
 * Runs the picture browser window: a click in the file list loads a bitmap, icon or metafile by
 * its extension into the window's own image, names it in the caption and hands it on to the view
 * window, and the view button sets the view window's ranges to the picture's size and shows it.
 * The members and handlers tables give the layout reader the names it binds controls and events
 * by. FormCreate stores the caption prefix the click handler builds on, so it must run before any
 * file is chosen.
 */
#include "browser/ImageWin.h"
#include "fs/FileNames.h"
#include "fs/Paths.h"
#include "viewer/ViewWin.h"
#include <QLocale>

TImageForm* ImageForm = nullptr;

static void initBrowserResources() { Q_INIT_RESOURCE(browser); }

TImageForm::TImageForm(QWidget* parent) : vcl::TForm(parent)
{
    initBrowserResources();
}

std::vector<vcl::TForm::Member> TImageForm::members()
{
    return {member("DirectoryListBox1", DirectoryListBox1), member("DriveComboBox1", DriveComboBox1),
            member("FileEdit", FileEdit), member("Panel1", Panel1), member("Image1", Image1),
            member("FileListBox1", FileListBox1), member("ViewBtn", ViewBtn),
            member("FilterComboBox1", FilterComboBox1), member("StretchCheck", StretchCheck),
            member("Edit1", Edit1)};
}

std::map<QString, vcl::EventHandler> TImageForm::handlers()
{
    return {{QStringLiteral("FormCreate"), notify(&TImageForm::FormCreate)},
            {QStringLiteral("FileListBox1Click"), notify(&TImageForm::FileListBox1Click)},
            {QStringLiteral("StretchCheckClick"), notify(&TImageForm::StretchCheckClick)},
            {QStringLiteral("FileEditKeyPress"), keyPress(&TImageForm::FileEditKeyPress)},
            {QStringLiteral("ViewBtnClick"), notify(&TImageForm::ViewBtnClick)}};
}

void TImageForm::FormCreate(vcl::TObject*)
{
    CaptionPrefix = Caption() + QStringLiteral(" - ");
}

void TImageForm::FileListBox1Click(vcl::TObject*)
{
    // Upper-cased extension cut to four characters, so "photo.Bmp" gives ".BMP"; any other key
    // returns before the picture or any caption changes.
    const QString key = QLocale::system().toUpper(vcl::fs::ExtractFileExt(FileListBox1->FileName())).left(4);
    if (key != QLatin1String(".BMP") && key != QLatin1String(".ICO") && key != QLatin1String(".WMF")
        && key != QLatin1String(".EMF"))
        return;
    Image1->Picture().LoadFromFile(FileListBox1->FileName());
    // Shown as the list shows it: a tab or a newline in a name must not reach the title bar.
    SetCaption(CaptionPrefix + vcl::fs::shownText(vcl::fs::ExtractFileName(FileListBox1->FileName())));
    // Only a bitmap gets its size in the caption, e.g. " (640 x 480)", and passes that caption on
    // to the view window; an icon instead becomes this window's own icon.
    if (key == QLatin1String(".BMP")) {
        SetCaption(Caption() + QStringLiteral(" (%1 x %2)").arg(Image1->Picture().Width()).arg(Image1->Picture().Height()));
        ViewForm->Image1->SetPicture(Image1->Picture());
        ViewForm->SetCaption(Caption());
    } else if (key == QLatin1String(".ICO")) {
        SetIcon(*Image1->Picture().Icon());
        ViewForm->Image1->Picture().Assign(&Icon());
    } else {
        ViewForm->Image1->Picture().Assign(Image1->Picture().Metafile());
    }
}

void TImageForm::StretchCheckClick(vcl::TObject*)
{
    Image1->SetStretch(StretchCheck->Checked());
}

void TImageForm::FileEditKeyPress(vcl::TObject*, QChar& Key)
{
    // Enter applies the typed path to the file list; clearing Key swallows the keystroke.
    if (Key == QChar(13)) {
        FileListBox1->ApplyFilePath(FileEdit->Text());
        Key = QChar(0);
    }
}

void TImageForm::ViewBtnClick(vcl::TObject*)
{
    ViewForm->SetRanges(Image1->Picture().Width(), Image1->Picture().Height());
    ViewForm->SetCaption(Caption());
    ViewForm->Show();
    // Clears minimized and maximized so the window comes back at its normal size.
    ViewForm->setWindowState(ViewForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}
