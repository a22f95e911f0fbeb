#pragma once
// The file list: the files of one folder that match a mask, sorted without
// regard to case, one selected at most. Selecting by hand raises OnClick and
// then writes the file's name into the linked entry line.
#include "filectrls/RowListBox.h"
#include <QPointer>
#include <QStringList>
#include <functional>

namespace vcl {

class TEdit;
class TDirectoryListBox;

class TFileListBox : public RowListBox {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);
    ~TFileListBox() override;

    // Full path of the selected file in drive form; empty with none selected.
    QString FileName() const;

    QString Mask() const { return m_mask; }
    // Compared exactly, case included; an equal mask reads nothing.
    void SetMask(const QString& mask);

    // Drive form, no trailing "\" except at a root.
    QString Directory() const { return m_directory; }
    // Moves to the folder and reads it when it differs from the current one.
    // A folder that can't be read gives an empty list.
    void SetDirectory(const QString& folder);

    // Reads the folder again: nothing selected, the mask into the entry line.
    void Update();

    // SetItemIndex is a program selection: no OnClick, no entry-line write.
    const QStringList& Items() const { return rows(); }
    int ItemCount() const { return rowCount(); }

    // A program selection by name (without regard to case) that writes the
    // name into the entry line, all selected, without raising OnClick.
    // False, changing nothing, when no item has that name.
    bool SelectFileByName(const QString& name);

    // Applies a folder, drive, file name or mask typed into the entry line
    // (filectrls/TypedPath.h). Raises EInvalidFileName for a name that was a
    // file when the text was split and is no longer found.
    void ApplyFilePath(const QString& text);

    TEdit* FileEdit() const { return m_fileEdit; }
    void SetFileEdit(TEdit* edit) { m_fileEdit = edit; }

    // The folder list whose FileList link names this list, registered when
    // that link is wired; null when none does. Typed paths move it.
    TDirectoryListBox* FolderList() const;

    TNotifyEvent OnClick;

    // Milliseconds for the typing search; tests inject their own clock.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    Accept setLayoutProperty(const QString& key, const QString& value) override;
    Accept setLayoutLink(const QString& key, TControl* target) override;
    Accept bindEvent(const QString& event, const EventHandler& handler) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    friend class TDirectoryListBox; // registers itself as FolderList
    void ensureRows() const override;
    void readFolder();
    void selectedByUser();
    void typeIntoPrefix(QChar ch);
    void writeFileEdit(const QString& text);

    TEdit* m_fileEdit = nullptr;
    QPointer<TDirectoryListBox> m_folderList;
    QString m_directory;
    QString m_mask = QStringLiteral("*.*");
    bool m_stale = true;      // not read since creation
    int m_lastRecorded = -1;  // the item last written into the entry line
    QString m_prefix;
    qint64 m_lastKeyTime = 0;
    Clock m_clock;
};

} // namespace vcl
