#pragma once

#include "tags/TagEditorModel.h"
#include "widgets/ChildWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tf::platform {
class MessageBoxes;
}

namespace tf::windows {

class GenreList;
class YearEdit;

// The tag editor window "Kaltun Tunefold - Mpeg Tag Editor v1.6" for one MP3 file: the six
// header labels, the ID3v1 fields in five boxes and a genre list, "Remove Tag" and "Save Tag".
//
// Constructing it reads the file into the window (path, genre list, header labels, tag fields);
// open() (from ChildWindow) then shows it, disables the owner and puts it on top. Closing it
// enables the owner again and drops unsaved edits. The rules are the model's
// (TagEditorModel): every change of a box's text is handed to it at once, a genre picked in
// the list is told to it, and the genre shown is handed over when saving. The four text boxes
// take any text, however it arrives (typed, pasted, dropped, set by assistive technology); a
// character that the tag's Windows-1252 bytes cannot hold refuses the save, naming the field.
// Each text box's tip and accessible description say what the tag keeps of it, and name such a
// character as soon as the box holds one.
//
// Controls carry their inherited object names, written once in the window's table by role; the
// boxes and the genre list are linked to their labels and named after them for the screen
// reader ("Artist", ..., "Genre"; the path box "File").
class TagEditorWindow : public widgets::ChildWindow
{
    Q_OBJECT
public:
    // 'boxes' must outlive the window.
    TagEditorWindow(QWidget* mainWindow, const QString& path, platform::MessageBoxes& boxes);

    // The Click handlers of "Save Tag" (saveButton_) and "Remove Tag" (removeButton_).
    void saveTag();
    void removeTag();

    const tags::Mp3Info& component() const { return model_.component(); }

private:
    void buildControls();
    void load(const QString& path);
    void showFile();
    void showTagFields();
    void describeTextBoxes();
    void describeTextBox(QLineEdit* box);
    void yearChanged(const QString& text);
    void reportFailure(const QString& what, const core::Result<tags::TagFailure>& result);

    platform::MessageBoxes& boxes_;
    tags::TagEditorModel model_;

    QLineEdit* pathEdit_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QGroupBox* tagFrame_ = nullptr;
    QLabel* headerLabels_[6] = {};
    QLineEdit* artistEdit_ = nullptr;
    QLineEdit* titleEdit_ = nullptr;
    QLineEdit* albumEdit_ = nullptr;
    QLineEdit* commentEdit_ = nullptr;
    GenreList* genreBox_ = nullptr;
    YearEdit* yearEdit_ = nullptr;
};

} // namespace tf::windows
