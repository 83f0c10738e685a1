#pragma once

namespace vtl::keys {

// The virtual-key codes the window reacts to (the values Windows gives them).
inline constexpr unsigned Backspace = 0x08;
inline constexpr unsigned Enter = 0x0D;
inline constexpr unsigned Pause = 0x13;
inline constexpr unsigned Escape = 0x1B;
inline constexpr unsigned Space = 0x20;
inline constexpr unsigned Home = 0x24;
inline constexpr unsigned Up = 0x26;
inline constexpr unsigned Down = 0x28;
inline constexpr unsigned Digit1 = 0x31;
inline constexpr unsigned Digit9 = 0x39;
inline constexpr unsigned C = 0x43;
inline constexpr unsigned F = 0x46;
inline constexpr unsigned S = 0x53;
inline constexpr unsigned T = 0x54;
inline constexpr unsigned F5 = 0x74;

}  // namespace vtl::keys
