// Key codes of the panel keys, as the key windows' control ids deliver them.
#pragma once

namespace m47 {

inline constexpr int KEY_MEASURE = 1101;
inline constexpr int KEY_SETPOINT = 1102;
inline constexpr int KEY_RELAYS = 1103;
inline constexpr int KEY_OUTPUTS = 1104;
inline constexpr int KEY_CALIBRATE = 1105;
inline constexpr int KEY_MENUS = 1106;
inline constexpr int KEY_ARROWS = 1107;  // the arrow cluster's window
inline constexpr int KEY_UP = 1108;
inline constexpr int KEY_RIGHT = 1109;
inline constexpr int KEY_DOWN = 1110;
inline constexpr int KEY_LEFT = 1111;
inline constexpr int KEY_OK = 1112;
inline constexpr int KEY_ENTER = 9999;  // the pseudo key a screen receives when it is entered

constexpr bool Is_Arrow_Key(int k) { return k >= KEY_UP && k <= KEY_LEFT; }
constexpr bool Is_Function_Key(int k) { return k >= KEY_MEASURE && k <= KEY_MENUS; }

}  // namespace m47
