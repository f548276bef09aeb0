#pragma once

#include <array>
#include <cstddef>

namespace tf::state {

// The six commands of the main window's buttons, in their order from left to right.
enum class Command
{
    Add,
    Play,
    Pause,
    Stop,
    Encode,
    Decode
};

// Every command, in the buttons' order: the order in which a run disables and enables them.
inline constexpr std::array<Command, 6> kAllCommands = {Command::Add,  Command::Play,   Command::Pause,
                                                        Command::Stop, Command::Encode, Command::Decode};

// The command's place in kAllCommands, for tables indexed by command.
constexpr std::size_t commandIndex(Command command)
{
    return static_cast<std::size_t>(command);
}

} // namespace tf::state
