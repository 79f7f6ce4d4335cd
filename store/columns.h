#pragma once
// The two tables of "PL_2.sqlite" and their columns, by name. Code that reads a field by
// its name uses these constants; the statement texts in store/ spell the same names.
#include <QLatin1StringView>

namespace store {

// The archive: one row per registration file the user keeps.
namespace fundus {
inline constexpr QLatin1StringView Table{"PL_Tab"};
inline constexpr QLatin1StringView PLId{"PLId"};     // key
inline constexpr QLatin1StringView ATitel{"ATitel"}; // title
inline constexpr QLatin1StringView APfad{"APfad"};   // full path of the ".RGT" file
inline constexpr QLatin1StringView AReg{"AReg"};     // registration within the file
inline constexpr QLatin1StringView AOpen{"AOpen"};   // viewer
inline constexpr QLatin1StringView AF1{"AF1"};       // tags, "|"-separated
inline constexpr QLatin1StringView AF2{"AF2"};       // mark "k" of the free selection
inline constexpr QLatin1StringView AF3{"AF3"};       // mark "k" of the logical search
inline constexpr QLatin1StringView AF4{"AF4"};       // when the row was added
inline constexpr QLatin1StringView AF5{"AF5"};       // duplicate key
inline constexpr QLatin1StringView ATag{"ATag"};     // added at start-up to older files, kept empty
inline constexpr QLatin1StringView ARes{"ARes"};     // likewise
} // namespace fundus

// The playlist being edited: one row per playlist line.
namespace playlist {
inline constexpr QLatin1StringView Table{"PL1"};
inline constexpr QLatin1StringView PL1_Id{"PL1_Id"}; // key
inline constexpr QLatin1StringView BSORT{"BSORT"};   // position in the list
inline constexpr QLatin1StringView BTITEL{"BTITEL"};
inline constexpr QLatin1StringView BLaufw{"BLaufw"}; // drive
inline constexpr QLatin1StringView BPFAD{"BPFAD"};   // folder
inline constexpr QLatin1StringView BRegBk{"BRegBk"}; // registration bank folder
inline constexpr QLatin1StringView BFileName{"BFileName"};
inline constexpr QLatin1StringView BREG{"BREG"};
inline constexpr QLatin1StringView BOPEN{"BOPEN"};
inline constexpr QLatin1StringView XX1{"XX1"}; // present, never read or written
inline constexpr QLatin1StringView XX2{"XX2"}; // likewise
inline constexpr QLatin1StringView XX3{"XX3"}; // duplicate key
} // namespace playlist

} // namespace store
