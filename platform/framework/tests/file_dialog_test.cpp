#include "platform/framework/file_dialog.h"

#include <gtest/gtest.h>

#include "platform/framework/command_ids.h"
#include "platform/framework/command_line.h"
#include "platform/framework/document_template.h"
#include "platform/framework/framework_strings.h"

using namespace framework;

TEST(FileDialog, FilterStringsSplitIntoDescriptionAndPatternPairs) {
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
  EXPECT_EQ(ApplyDefaultExtension("/d.x/model", "mqo"), "/d.x/model.mqo");
  EXPECT_EQ(ApplyDefaultExtension("/d/model.js", "orvane"), "/d/model.js");
  EXPECT_EQ(ApplyDefaultExtension("/d/model", ""), "/d/model");
}

TEST(FileDialog, WithoutAServiceEveryDialogIsCancelledAndTheScriptAnswersInOrder) {
  EXPECT_EQ(ShowFileDialog({}).code, IDCANCEL);
  ScriptedFileDialog dialog;
  dialog.answers = {ScriptedFileDialog::Choose("/d/a.trba", 2)};
  FileDialogRequest request;
  request.defaultExtension = "orvane";
  const FileDialogResult first = ShowFileDialog(request);
  EXPECT_EQ(first.code, IDOK);
  EXPECT_EQ(first.path, "/d/a.trba");
  EXPECT_EQ(first.filterIndex, 2);
  EXPECT_EQ(ShowFileDialog(request).code, IDCANCEL);
  ASSERT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(dialog.requests[0].defaultExtension, "orvane");
}

TEST(DocumentTemplate, TheTemplateStringGivesTheCaptionTheSaveFilterAndTheDefaultTitle) {
  const DocumentTemplate documentTemplate(
      ParseDocumentTemplateString(
          "Tavro Orvane 0.5\n\nOrvane\nTavro Orvane Files (*.orvane)\n.orvane\nTavroOrvane.Document\nTavroOrvane.Document"),
      nullptr);
  EXPECT_EQ(documentTemplate.GetStrings().regFileTypeId, "TavroOrvane.Document");
  EXPECT_EQ(documentTemplate.FrameCaption("無題"), "無題 - Tavro Orvane 0.5");
  EXPECT_EQ(documentTemplate.DefaultTitle(), "無題");
  EXPECT_EQ(documentTemplate.DefaultExtension(), "orvane");
  EXPECT_EQ(ParseFileFilter(documentTemplate.DialogFilter()).size(), 2u);
  EXPECT_EQ(ParseFileFilter(documentTemplate.DialogFilter())[1].description, "すべてのファイル (*.*)");
  EXPECT_EQ(ParseDocumentTemplateString("only a title").filterExt, "");
}

TEST(FrameworkStrings, EveryPlaceholderTakesTheArgument) {
  EXPECT_EQ(FormatString1("%1 への変更を保存しますか?", "無題"), "無題 への変更を保存しますか?");
  EXPECT_EQ(FormatString1("%1/%1 %2", "x"), "x/x %2");
}

TEST(CommandLine, TheFirstArgumentThatIsNotAnOptionNamesTheFileToOpen) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLineInfo::ShellCommand command;
    std::string file;
  };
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
