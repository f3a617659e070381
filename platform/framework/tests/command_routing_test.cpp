/*
 * Builds a view, a document, a frame and an application whose command tables each write a tag to
 * one shared log. It checks the order in which routing asks them: active view, document, frame,
 * then application, with the first handler found taking the command. Each FindCommandHandler
 * override looks in its own table first and falls back to its base class, so the framework's own
 * commands stay reachable. The free RouteCommand is checked separately with null entries in its
 * target list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/framework/application.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/command_target.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/frame.h"
#include "platform/framework/view.h"

using namespace framework;

namespace {

// Each id tests one overlap: 101 is handled by both view and document, 103 by both frame and
// application, and 105 by none.
constexpr unsigned kViewOnly = 100, kViewAndDocument = 101, kDocumentOnly = 102, kFrameAndApp = 103, kAppOnly = 104,
                   kNobody = 105;

// Each target's command table writes its tag and the command into the log.
class RoutingView : public View {
 public:
  explicit RoutingView(std::string* log) : log_(log) {}
  void OnOne() { *log_ += "view:100 "; }
  void OnTwo() { *log_ += "view:101 "; }

 protected:
  Handler FindCommandHandler(unsigned id) override {
    // A function-local static, built on the first lookup and shared by every instance of the
    // class.
    static const CommandTable<RoutingView> table{{kViewOnly, &RoutingView::OnOne},
                                                 {kViewAndDocument, &RoutingView::OnTwo}};
    if (Handler handler = table.Find(*this, id)) return handler;
    return View::FindCommandHandler(id);
  }

 private:
  std::string* log_;
};

class RoutingDocument : public Document {
 public:
  explicit RoutingDocument(std::string* log) : log_(log) {}
  void OnTwo() { *log_ += "document:101 "; }
  void OnThree() { *log_ += "document:102 "; }
  void OnOpen() { *log_ += "document:open "; }

 protected:
  Handler FindCommandHandler(unsigned id) override {
    // The document also claims ID_FILE_OPEN, which the application would otherwise answer with its
    // open dialog. The second test uses this to show that the document is asked before the
    // application.
    static const CommandTable<RoutingDocument> table{{kViewAndDocument, &RoutingDocument::OnTwo},
                                                     {kDocumentOnly, &RoutingDocument::OnThree},
                                                     {ID_FILE_OPEN, &RoutingDocument::OnOpen}};
    if (Handler handler = table.Find(*this, id)) return handler;
    return Document::FindCommandHandler(id);
  }

 private:
  std::string* log_;
};

class RoutingFrame : public Frame {
 public:
  explicit RoutingFrame(std::string* log) : log_(log) {}
  void OnFour() { *log_ += "frame:103 "; }

 protected:
  Handler FindCommandHandler(unsigned id) override {
    static const CommandTable<RoutingFrame> table{{kFrameAndApp, &RoutingFrame::OnFour}};
    if (Handler handler = table.Find(*this, id)) return handler;
    return Frame::FindCommandHandler(id);
  }

 private:
  std::string* log_;
};

class RoutingApplication : public Application {
 public:
  // No settings store and an empty template; the factory hands each new document the shared log.
  explicit RoutingApplication(std::string* log)
      : Application(nullptr, {}, [log] { return std::make_unique<RoutingDocument>(log); }), log_(log) {}
  ~RoutingApplication() override { DestroyMainFrame(); }
  void OnFour() { *log_ += "app:103 "; }
  void OnFive() { *log_ += "app:104 "; }

  std::unique_ptr<RoutingFrame> frame;
  std::unique_ptr<RoutingView> view;

 protected:
  Frame* CreateMainFrame(Document& document) override {
    frame = std::make_unique<RoutingFrame>(log_);
    view = std::make_unique<RoutingView>(log_);
    document.AddView(*view);
    frame->SetActiveView(view.get());
    return frame.get();
  }
  void DestroyMainFrame() override {
    view.reset();
    frame.reset();
  }
  Handler FindCommandHandler(unsigned id) override {
    static const CommandTable<RoutingApplication> table{{kFrameAndApp, &RoutingApplication::OnFour},
                                                        {kAppOnly, &RoutingApplication::OnFive}};
    if (Handler handler = table.Find(*this, id)) return handler;
    return Application::FindCommandHandler(id);
  }

 private:
  std::string* log_;
};

}  // namespace

TEST(CommandRouting, TheActiveViewThenTheDocumentThenTheFrameThenTheApplicationAndTheFirstWins) {
  std::string log;
  RoutingApplication app(&log);
  ASSERT_NE(app.NewDocument(), nullptr);
  // Each id reaches only its first owner: 101 logs the view, not the document, and 103 the frame,
  // not the application.
  for (unsigned id : {kViewOnly, kViewAndDocument, kDocumentOnly, kFrameAndApp, kAppOnly}) EXPECT_TRUE(app.RouteCommand(id));
  EXPECT_FALSE(app.RouteCommand(kNobody));
  // CanRouteCommand finds a handler without running it; the log holds a single document:102 from
  // the loop.
  EXPECT_FALSE(app.CanRouteCommand(kNobody));
  EXPECT_TRUE(app.CanRouteCommand(kDocumentOnly));
  EXPECT_EQ(log, "view:100 view:101 document:102 frame:103 app:104 ");
}

TEST(CommandRouting, TheDocumentIsAskedEvenWithoutAnActiveViewSoItsOpenCommandWins) {
  std::string log;
  RoutingApplication app(&log);
  ASSERT_NE(app.NewDocument(), nullptr);
  // With no active view, routing starts at the document.
  app.frame->SetActiveView(nullptr);
  ScriptedFileDialog dialog;
  EXPECT_TRUE(app.RouteCommand(ID_FILE_OPEN));
  EXPECT_TRUE(app.RouteCommand(kViewAndDocument));
  // kViewOnly has no other owner, so without an active view it is not handled.
  EXPECT_FALSE(app.RouteCommand(kViewOnly));
  EXPECT_EQ(log, "document:open document:101 ");
  EXPECT_TRUE(dialog.requests.empty());  // the application's open dialog never came up
}

TEST(CommandRouting, RouteCommandSkipsMissingTargets) {
  std::string log;
  RoutingView view(&log);
  RoutingFrame frame(&log);
  // Null entries are skipped and the rest are asked in list order. The frame takes 103; neither
  // the view nor the frame handles 102, so nothing more is logged.
  EXPECT_TRUE(RouteCommand(kFrameAndApp, {nullptr, &view, nullptr, &frame}));
  EXPECT_FALSE(RouteCommand(kDocumentOnly, {nullptr, &view, &frame}));
  EXPECT_EQ(log, "frame:103 ");
}
