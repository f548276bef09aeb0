#pragma once

#include <QObject>
#include <QPoint>

#include <array>

class QAction;
class QLabel;
class QPainter;
class QWidget;

namespace tf::windows {

// The nine image buttons of the main window. Each is three stacked 24 x 24 picture labels
// (normal, raised, pressed; objectName "Image1".."Image30") on the given surface widget:
//
// - pointer movement over a normal picture raises that button and makes every other one normal;
// - a press (any mouse button) on a raised picture shows the pressed picture, which then holds
//   the pointer (a mouse grab) until the release;
// - the release of that press, wherever the pointer is by then, runs the two release steps in
//   the button's order: "restore" (raised again) and "command" (the button's signal, emitted
//   directly, so the command runs to its end inside the handler);
// - while the surface is disabled (a child window is open) no picture reacts and nothing resets;
// - resetToolbar() shows every normal picture and hides every raised one; it runs on pointer
//   movement over each widget passed to addResetSource().
//
// Shown pictures are visible and enabled, hidden ones invisible and disabled. At creation the
// undo and redo buttons show nothing until the first reset or hover. Undo and redo sit in the
// toolbar band at the right end (kUndoPlace, kRedoPlace), above the banner, where the user can
// reach them.
//
// From the keyboard, on the surface's window: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Z and Ctrl+Y run the
// commands of new, open and save project, undo and redo; each key is an action (keyAction()),
// which a menu may show. For assistive technology every button is one push button named by its
// tooltip, whose "Press" action runs the button's command. Neither changes a picture, and
// neither acts while the window is disabled.
class ToolbarButtons : public QObject
{
    Q_OBJECT
public:
    enum class Button
    {
        NewProject,
        OpenProject,
        SaveProject,
        AddFiles,
        RemoveFiles,
        Mp3Information,
        Help,
        Undo,
        Redo
    };
    enum class Look
    {
        Hidden,
        Normal,
        Raised,
        Pressed
    };
    static constexpr int kButtonCount = 9;

    // Places in twips of the undo and redo pictures (all others are fixed by the toolbar layout).
    static constexpr QPoint kUndoPlace{7200, 30};
    static constexpr QPoint kRedoPlace{7650, 30};

    explicit ToolbarButtons(QWidget* surface);

    // Pointer movement over w (and over the viewport of a scroll area) runs resetToolbar().
    void addResetSource(QWidget* w);
    // Pointer movement over w is not passed on to the surface, so it resets nothing.
    static void addQuietArea(QWidget* w);
    // Puts the pictures below the surface's other children, undo and redo excepted, which go on
    // top (above the banner). Done at construction; call again after adding more children.
    void applyStacking();
    // Draws the toolbar band's lines on the surface (call from its paint event).
    static void paintStrip(QPainter& painter);

    void resetToolbar();
    // The MP3 information command's first step: its button looks raised (the raised picture
    // shown, the pressed one hidden).
    void showMp3InformationRaised();

    Look look(Button b) const;
    QLabel* picture(int imageNumber) const; // nullptr for numbers the toolbar does not use
    // The action that runs the button's command by its key (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Z,
    // Ctrl+Y); nullptr for the buttons without a key.
    QAction* keyAction(Button b) const { return keyActions_[index(b)]; }
    QLabel* normalPicture(Button b) const { return pictures_[index(b)][0]; }
    QLabel* raisedPicture(Button b) const { return pictures_[index(b)][1]; }
    QLabel* pressedPicture(Button b) const { return pictures_[index(b)][2]; }

signals:
    void newProjectRequested();
    void openProjectRequested();
    void saveProjectRequested();
    void addFilesRequested();
    void removeFilesRequested();
    void mp3InformationRequested();
    void helpRequested();
    void undoRequested();
    void redoRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static int index(Button b) { return static_cast<int>(b); }
    void hover(Button b);
    void press(Button b);
    void release(Button b);
    void giveUpHold();
    void restore(Button b);
    void runCommand(Button b);
    static void setShown(QLabel* label, bool shown);

    QWidget* surface_;
    std::array<std::array<QLabel*, 3>, kButtonCount> pictures_{};
    std::array<QAction*, kButtonCount> keyActions_{};
    int pressed_ = -1; // the button whose release is awaited; its pressed picture has the pointer
};

} // namespace tf::windows
