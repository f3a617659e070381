/*
 * Keeps the string table as a constant array of id and text pairs and answers every query by a
 * linear search through it. The order of the array therefore does not change any result, and if an
 * id appeared twice its first entry would win. The command helpers split the found text at its
 * line feeds. Every returned view points into a string literal and stays valid for the program.
 */
#include "res/strings.h"

#include "res/resource.h"

namespace {

struct Entry {
  int id;
  const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {IDP_OLE_INIT_FAILED, "OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。"},
    {IDR_MAINFRAME,
     "Tavro Orvane 0.5\n\nOrvane\nTavro Orvane Files (*.orvane)\n.orvane\nTavroOrvane.Document\nTavroOrvane.Document"},
    {ID_DELETE_REGISTRY, "レジストリの削除\nレジストリ削除"},
    {ID_FILE_LOAD_ANIMATION, "アニメーション読み込み\nモーション読込"},
    {ID_SETTINGS, "設定\n設定"},
    {ID_INDICATOR_FPS, "FPS 30.0000"},
    {AFX_IDS_APP_TITLE, "Orvane"},
    {AFX_IDS_IDLEMESSAGE, "レディ"},
    {ID_FILE_NEW, "新規にファイルを作成\n新規ファイル"},
    {ID_FILE_OPEN, "既存のファイルを開く\n開く"},
    {ID_FILE_CLOSE, "作業中のファイルを閉じる\n閉じる"},
    {ID_FILE_SAVE, "作業中のファイルを上書きして保存\n保存"},
    {ID_FILE_SAVE_AS, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {57616, "指定のファイルを開く"},
    {57617, "指定のファイルを開く"},
    {57618, "指定のファイルを開く"},
    {57619, "指定のファイルを開く"},
    {57620, "指定のファイルを開く"},
    {57621, "指定のファイルを開く"},
    {57622, "指定のファイルを開く"},
    {57623, "指定のファイルを開く"},
    {57624, "指定のファイルを開く"},
    {57625, "指定のファイルを開く"},
    {57626, "指定のファイルを開く"},
    {57627, "指定のファイルを開く"},
    {57628, "指定のファイルを開く"},
    {57629, "指定のファイルを開く"},
    {57630, "指定のファイルを開く"},
    {57631, "指定のファイルを開く"},
    {ID_EDIT_COPY, "選択範囲をコピーしてクリップボードに保存\nコピー"},
    {ID_EDIT_CUT, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {ID_EDIT_PASTE, "クリップボードの内容を貼り付け\n貼り付け"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {ID_NEXT_PANE, "次のウィンドウに切り替える\n次のペイン"},
    {ID_PREV_PANE, "前のウィンドウに切り替える\n前のペイン"},
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
    {ID_VIEW_TOOLBAR, "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ステータス バーの表示/非表示\nステータス バーの表示切り替え"},
    {61441, "名前を付けて保存"},
    {61442, "すべてのファイル (*.*)"},
    {61443, "無題"},
    {61697, "ドキュメントを開くことに失敗しました。"},
    {61698, "ドキュメントの保存に失敗しました。"},
    {61699, "%1 への変更を保存しますか?"},
    {61700, "空のドキュメントの作成に失敗しました。"},
    {61707, "システム レジストリ エントリは削除されています。また、INI ファイルがある場合は、INI ファイルも削除されました。"},
    {61708, "一部のシステム レジストリ エントリ (または INI ファイル) は削除されませんでした。"},
    {61713, "数字を入力してください。"},
    {61728, "予期しないファイル形式です。"},
};

// Returns a pointer into kStrings, or nullptr when no entry has the id.
const Entry* Find(int id) {
  for (const Entry& e : kStrings) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

}  // namespace

std::string_view LoadResourceString(int id) {
  const Entry* e = Find(id);
  return e != nullptr ? std::string_view(e->text) : std::string_view();
}

bool HasResourceString(int id) { return Find(id) != nullptr; }

// When the text has no line feed, find gives npos and substr keeps the whole text: string 57619
// comes back whole. An id with no entry gives the empty view.
std::string_view CommandPrompt(int id) {
  std::string_view text = LoadResourceString(id);
  return text.substr(0, text.find('\n'));
}

// Only the first line feed splits the text; everything after it, further line feeds included, is
// returned as the tooltip.
std::string_view CommandTooltip(int id) {
  std::string_view text = LoadResourceString(id);
  size_t feed = text.find('\n');
  return feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
}

// Skips `index` fields by cutting the view after each line feed. For index 2, the two cuts pass
// "Tavro Orvane 0.5" and the empty field between the two feeds, leaving "Orvane". A cut that finds
// no feed returns empty, which is what index 7 hits. An index of 0 or below skips nothing and
// returns field 0.
std::string_view DocumentTemplateField(int index) {
  std::string_view text = LoadResourceString(IDR_MAINFRAME);
  for (int i = 0; i < index; ++i) {
    size_t feed = text.find('\n');
    if (feed == std::string_view::npos) return {};
    text.remove_prefix(feed + 1);
  }
  return text.substr(0, text.find('\n'));
}
