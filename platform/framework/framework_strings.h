#pragma once
// The framework's own texts that the program shows, and the "%1" substitution
// they use.

#include <string>
#include <string_view>

namespace framework {

inline constexpr const char* kAskToSaveText = "%1 への変更を保存しますか?";
inline constexpr const char* kUntitledText = "無題";
inline constexpr const char* kOpenFileTitle = "開く";
inline constexpr const char* kSaveFileTitle = "名前を付けて保存";
inline constexpr const char* kAllFilesFilterName = "すべてのファイル (*.*)";
inline constexpr const char* kFailedToCreateDocumentText = "空のドキュメントの作成に失敗しました。";

// `text` with every "%1" replaced by `argument`.
std::string FormatString1(std::string_view text, std::string_view argument);

}  // namespace framework
