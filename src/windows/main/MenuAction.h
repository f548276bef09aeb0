#pragma once

#include <cstddef>

namespace tf::windows {

// The entries of the main window's menus, in their order in the menus.
enum class MenuAction
{
    // File
    NewProject,
    OpenProject,
    SaveProject,
    Add,
    Encode,
    Decode,
    Play,
    SystemInformation,
    End,
    // Edit
    Undo,
    Redo,
    Mp3Information,
    Configuration,
    // Help
    Help,
    HomePage,
    ProductsPage,
    About
};

inline constexpr std::size_t kMenuActionCount = 17;

constexpr std::size_t menuActionIndex(MenuAction action)
{
    return static_cast<std::size_t>(action);
}

} // namespace tf::windows
