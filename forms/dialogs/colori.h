#pragma once
// The system's colours, each named once, in the Windows BGR integer form the
// forms store (0x00BBGGRR); the screens give them their own meaning.
namespace colori {

inline constexpr int kAlbicocca = 0x91DBFF;  // RGB(255, 219, 145)
inline constexpr int kArancio = 0x0040C0;  // RGB(192, 64, 0)
inline constexpr int kBianco = 0xFFFFFF;  // RGB(255, 255, 255)
inline constexpr int kBluScuro = 0x800000;  // RGB(0, 0, 128)
inline constexpr int kGialloChiaro = 0xC0FFFF;  // RGB(255, 255, 192)
inline constexpr int kGrigio = 0xC0C0C0;  // RGB(192, 192, 192)
inline constexpr int kGrigioChiaro = 0xE0E0E0;  // RGB(224, 224, 224)
inline constexpr int kGrigioScuro = 0x808080;  // RGB(128, 128, 128)
inline constexpr int kMalva = 0xB4B4E4;  // RGB(228, 180, 180)
inline constexpr int kPesca = 0xC0E0FF;  // RGB(255, 224, 192)
inline constexpr int kRosa = 0xC0C0FF;  // RGB(255, 192, 192)
inline constexpr int kRosaTenue = 0xE0E0FF;  // RGB(255, 224, 224)
inline constexpr int kRosso = 0x0000FF;  // RGB(255, 0, 0)
inline constexpr int kRossoMedio = 0x0000C0;  // RGB(192, 0, 0)
inline constexpr int kRossoScuro = 0x000080;  // RGB(128, 0, 0)
inline constexpr int kSfondoCampi = 0xF4FFFF;  // RGB(255, 255, 244): the entry fields
inline constexpr int kTestoCampi = 0x400000;  // RGB(0, 0, 64): the entry fields' text
inline constexpr int kVerde = 0x00C000;  // RGB(0, 192, 0)
inline constexpr int kVerdeChiaro = 0x80FF80;  // RGB(128, 255, 128)
inline constexpr int kVerdePallido = 0xC0FFC0;  // RGB(192, 255, 192)
inline constexpr int kVerdeScuro = 0x008000;  // RGB(0, 128, 0)
inline constexpr int kVerdeTenue = 0xE0FFE0;  // RGB(224, 255, 224)

}  // namespace colori
