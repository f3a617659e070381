/*
 * Tests the file dialog helpers: splitting '|' filter strings into pairs, picking the extension
 * for a typed name, and RunFileDialog's overwrite question. The dialog itself is replaced by a
 * lambda or a ScriptedFileDialog. Also covers the document template string, %1 substitution, and
 * how the command line picks the file to open.
 */
#include "platform/framework/file_dialog.h"

#include <gtest/gtest.h>

#include "platform/framework/command_ids.h"
#include "platform/framework/command_line.h"
#include "platform/framework/document_template.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/message_box.h"
#include "platform/framework/tests/document_fixtures.h"

using namespace framework;

TEST(FileDialog, FilterStringsSplitIntoDescriptionAndPatternPairs) {
  // The text is read as description|pattern pairs. A description without a following pattern
  // ("dangling|") gives no entry.
  const std::vector<FileFilter> filters = ParseFileFilter(
      "対応している全ての形式(*.orvane;*.fbx)|*.orvane;*.fbx|Tavro Orvaneファイル(*.orvane)|*.orvane|FBXファイル(*.fbx)|*.fbx|");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, "対応している全ての形式(*.orvane;*.fbx)");
  EXPECT_EQ(filters[0].pattern, "*.orvane;*.fbx");
  EXPECT_EQ(filters[2].pattern, "*.fbx");
  EXPECT_EQ(ParseFileFilter("Only|*.x").size(), 1u);
  EXPECT_TRUE(ParseFileFilter("dangling|").empty());
  EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(FileDialog, TheDefaultExtensionIsAddedOnlyToAFileNameWithoutOne) {
  EXPECT_EQ(ApplyDefaultExtension("/d/model", "mqo"), "/d/model.mqo");
  // A dot in a folder name does not count as the file's extension.
  EXPECT_EQ(ApplyDefaultExtension("/d.x/model", "mqo"), "/d.x/model.mqo");
  EXPECT_EQ(ApplyDefaultExtension("/d/model.js", "orvane"), "/d/model.js");
  // With an empty default the name is returned unchanged.
  EXPECT_EQ(ApplyDefaultExtension("/d/model", ""), "/d/model");
}

TEST(FileDialog, TheFilterGivesItsExtensionOnlyWhenItNamesOne) {
  // Filter indexes count from 1. Index 2 takes the first of its two patterns. Patterns with
  // wildcards after the dot, a bare "*", or two dots give no extension, and so do index 0 and
  // index 7, which is past the last filter.
  const char filter[] = "A(*.orvane)|*.orvane|B(*.trba;*.x)|*.trba;*.x|All|*.*|Any|*|Odd|*.m?o|Two|*.tar.gz|";
  const std::pair<int, std::string> cases[] = {{1, "orvane"}, {2, "trba"}, {3, ""}, {4, ""},
                                               {5, ""},       {6, ""},     {0, ""}, {7, ""}};
  for (const auto& [index, extension] : cases) EXPECT_EQ(FilterExtension(filter, index), extension) << index;
}

TEST(FileDialog, LettersOfAGlobMatchEitherCase) {
  // Each letter becomes a bracket of both cases, while digits, '*', '.' and ';' pass through.
  EXPECT_EQ(CaseInsensitiveGlob("*.fbx"), "*.[fF][bB][xX]");
  EXPECT_EQ(CaseInsensitiveGlob("*.orvane;*.FBX"), "*.[oO][rR][vV][aA][nN][eE];*.[fF][bB][xX]");
  EXPECT_EQ(CaseInsensitiveGlob("*.*"), "*.*");
  EXPECT_EQ(CaseInsensitiveGlob("*.m3d"), "*.[mM]3[dD]");
}

// The name the user typed or picked, and the file the dialog stands for.
class ChosenFile : public framework_test::FolderTest {
 protected:
  // Open requests default to "mqo" with one two-pattern filter. Save requests default to "orvane"
  // with five filters, the last being "*.*".
  static FileDialogRequest Request(bool open, unsigned flags = 0) {
    FileDialogRequest request;
    request.open = open;
    request.defaultExtension = open ? "mqo" : "orvane";
    request.flags = flags;
    request.filter = open ? "All(*.orvane;*.fbx)|*.orvane;*.fbx|" : "O|*.orvane|T|*.trba|M|*.mqo|J|*.js|Any|*.*|";
    return request;
  }
};

TEST_F(ChosenFile, OpenKeepsAPickedFileAndCompletesATypedName) {
  WriteBytes(PathOf("README"), {});
  WriteBytes(PathOf("model.fbx"), {});
  const FileDialogRequest open = Request(true);
  // README exists, so it is kept without an extension. "typed" does not exist and gets the default
  // "mqo", not the open filter's first pattern.
  EXPECT_EQ(CompleteChosenPath(open, PathOf("README"), 1), PathOf("README"));
  EXPECT_EQ(CompleteChosenPath(open, PathOf("model.fbx"), 1), PathOf("model.fbx"));
  EXPECT_EQ(CompleteChosenPath(open, PathOf("typed"), 1), PathOf("typed.mqo"));
  EXPECT_EQ(CompleteChosenPath(open, PathOf("typed.fbx"), 1), PathOf("typed.fbx"));
}

TEST_F(ChosenFile, SaveAddsTheSelectedFiltersExtensionOrElseTheDefault) {
  const FileDialogRequest save = Request(false);
  const std::pair<int, std::string> cases[] = {{1, "proj.orvane"}, {2, "proj.trba"}, {3, "proj.mqo"},
                                               {4, "proj.js"},     {5, "proj.orvane"}};
  // Filters 1 to 4 supply their own extension. Filter 5 ("*.*") names none, so the default
  // "orvane" is used.
  for (const auto& [filter, name] : cases) EXPECT_EQ(CompleteChosenPath(save, PathOf("proj"), filter), PathOf(name));
  // A name that already has an extension keeps it whatever filter is chosen.
  EXPECT_EQ(CompleteChosenPath(save, PathOf("proj.txt"), 2), PathOf("proj.txt"));
}

// An existing file of the completed name is replaced only after Yes; No
// shows the dialog again with that name, and the user may then cancel.
TEST_F(ChosenFile, SavingOverAnExistingFileAsksForTheCompletedName) {
  WriteBytes(PathOf("proj.orvane"), {1});
  WriteBytes(PathOf("proj.mqo"), {1});
  struct Case {
    int filter;
    std::vector<MessageAnswer> answers;
    std::string asked;   // the file named in the question, "" for none
    int shown;           // how often the dialog was shown
    std::string result;  // "" for cancelled
  };
  // Filter 2 completes to proj.trba, which was never written, so no question is asked.
  const Case cases[] = {
      {1, {MessageAnswer::Yes}, "proj.orvane", 1, "proj.orvane"},
      {1, {MessageAnswer::No}, "proj.orvane", 2, ""},
      {3, {MessageAnswer::Yes}, "proj.mqo", 1, "proj.mqo"},
      {2, {}, "", 1, "proj.trba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    RecordingMessageBox messages;
    messages.answers.assign(c.answers.begin(), c.answers.end());
    std::vector<FileDialogRequest> shown;
    // The lambda stands in for the dialog and records every request it gets, so the test sees how
    // often the dialog was shown.
    const FileDialogResult result =
        RunFileDialog(Request(false, OFN_OVERWRITEPROMPT), [&](const FileDialogRequest& request) {
          shown.push_back(request);
          // The user types "proj" the first time and cancels the second.
          return shown.size() == 1 ? ScriptedFileDialog::Choose(PathOf("proj"), c.filter) : ScriptedFileDialog::Cancel();
        });
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.shown));
    if (c.asked.empty()) {
      EXPECT_TRUE(messages.messages.empty());
    } else {
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, PathOf(c.asked) + " は既に存在します。\n上書きしますか?");
      EXPECT_EQ(messages.messages[0].buttons, MessageButtons::YesNo);
    }
    if (c.shown == 2) {
      // After No, the dialog is shown again with the completed name and the same filter.
      EXPECT_EQ(shown[1].fileName, PathOf(c.asked));
      EXPECT_EQ(shown[1].filterIndex, c.filter);
    }
    EXPECT_EQ(result.code, c.result.empty() ? IDCANCEL : IDOK);
    if (!c.result.empty()) {
      EXPECT_EQ(result.path, PathOf(c.result));
    }
  }
  // Without the flag nothing is asked.
  RecordingMessageBox messages;
  // proj.orvane still exists, but without OFN_OVERWRITEPROMPT it is returned without a question.
  const FileDialogResult result = RunFileDialog(Request(false), [&](const FileDialogRequest&) {
    return ScriptedFileDialog::Choose(PathOf("proj"), 1);
  });
  EXPECT_EQ(result.path, PathOf("proj.orvane"));
  EXPECT_TRUE(messages.messages.empty());
}

TEST(FileDialog, WithoutAServiceEveryDialogIsCancelledAndTheScriptAnswersInOrder) {
  // No ScriptedFileDialog is alive here, so the request is cancelled.
  EXPECT_EQ(ShowFileDialog({}).code, IDCANCEL);
  ScriptedFileDialog dialog;
  dialog.answers = {ScriptedFileDialog::Choose("/d/a.trba", 2)};
  FileDialogRequest request;
  request.defaultExtension = "orvane";
  const FileDialogResult first = ShowFileDialog(request);
  EXPECT_EQ(first.code, IDOK);
  EXPECT_EQ(first.path, "/d/a.trba");
  EXPECT_EQ(first.filterIndex, 2);
  // The script's single answer is spent, so this call is cancelled. Both requests are still
  // recorded.
  EXPECT_EQ(ShowFileDialog(request).code, IDCANCEL);
  ASSERT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(dialog.requests[0].defaultExtension, "orvane");
}

TEST(DocumentTemplate, TheTemplateStringGivesTheCaptionTheSaveFilterAndTheDefaultTitle) {
  // The template string is newline-separated fields. The first gives the caption suffix, the
  // fourth and fifth give the save filter and its extension, and the last gives regFileTypeId.
  const DocumentTemplate documentTemplate(
      ParseDocumentTemplateString(
          "Tavro Orvane 0.5\n\nOrvane\nTavro Orvane Files (*.orvane)\n.orvane\nTavroOrvane.Document\nTavroOrvane.Document"),
      nullptr);
  EXPECT_EQ(documentTemplate.GetStrings().regFileTypeId, "TavroOrvane.Document");
  EXPECT_EQ(documentTemplate.FrameCaption("無題"), "無題 - Tavro Orvane 0.5");
  EXPECT_EQ(documentTemplate.DefaultTitle(), "無題");
  EXPECT_EQ(documentTemplate.DefaultExtension(), "orvane");
  // The filter holds the template's own entry followed by an all-files entry.
  EXPECT_EQ(ParseFileFilter(documentTemplate.DialogFilter()).size(), 2u);
  EXPECT_EQ(ParseFileFilter(documentTemplate.DialogFilter())[1].description, "すべてのファイル (*.*)");
  // Missing fields come back empty.
  EXPECT_EQ(ParseDocumentTemplateString("only a title").filterExt, "");
}

TEST(FrameworkStrings, EveryPlaceholderTakesTheArgument) {
  EXPECT_EQ(FormatString1("%1 への変更を保存しますか?", "無題"), "無題 への変更を保存しますか?");
  // Every %1 is replaced; %2 stays as written.
  EXPECT_EQ(FormatString1("%1/%1 %2", "x"), "x/x %2");
}

TEST(CommandLine, TheFirstArgumentThatIsNotAnOptionNamesTheFileToOpen) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLineInfo::ShellCommand command;
    std::string file;
  };
  // Arguments starting with '-' are skipped until "--", after which every argument is a file name.
  // Only the first file name is used.
  const Case cases[] = {
      {{}, CommandLineInfo::ShellCommand::FileNew, ""},
      {{"--verbose"}, CommandLineInfo::ShellCommand::FileNew, ""},
      {{"a.orvane", "b.orvane"}, CommandLineInfo::ShellCommand::FileOpen, "a.orvane"},
      {{"-x", "--", "-dash.orvane"}, CommandLineInfo::ShellCommand::FileOpen, "-dash.orvane"},
  };
  for (const Case& c : cases) {
    const CommandLineInfo info = ParseCommandLine(c.arguments);
    EXPECT_EQ(info.command, c.command);
    EXPECT_EQ(info.fileName, c.file);
  }
}
