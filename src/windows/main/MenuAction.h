#pragma once

#include <cstddef>

namespace tf::windows {

// The entries of the main window's menus, in their order in the menus.
enum class MenuAction
{
    // File
    Add,
    Encode,
    Decode,
    Play,
    SystemInformation,
    End,
    // Edit
    Mp3Information,
    Configuration,
    // Help
    Help,
    HomePage,
    ProductsPage,
    About
};

inline constexpr std::size_t kMenuActionCount = 12;

constexpr std::size_t menuActionIndex(MenuAction action)
{
    return static_cast<std::size_t>(action);
}

} // namespace tf::windows
