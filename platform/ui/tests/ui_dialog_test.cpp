/*
 * Runs modal dialogs from start to end against the templates of a test module. A test queues the
 * user's steps, calls Run, which returns only once the dialog has ended, and then compares the
 * messages its Recorder collected, the events the layer logged and the last error. The Recorder
 * travels as the dialog's parameter into the window's user data, where RecordingProc finds it for
 * each later message. Checks that need a living window go into onInit, because the handles are
 * dead after Run.
 */
#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_test_support.h"
#include "ui_testmodule_resource.h"

namespace {

using uitest::LoadedModule;

// The window table hands out handles from 0x10010 upwards, so this value names no window of the
// layer. It only has to come back unchanged from GetParent and in the events.
const HWND kOwner = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4242));

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // A copy, because lParam points to the sender's structure, which need not outlive the message.
  NMHDR header;            // WM_NOTIFY
  LRESULT notifyPosition;  // the track bar's position when WM_NOTIFY arrived
};

// What a dialog procedure saw, and what it does: ends with 1 on OK (reading the check boxes and
// texts first) and with 0 on Cancel, keeping itself in the window's user data.
struct Recorder {
  std::vector<Received> messages;
  // Runs inside WM_INITDIALOG, so before posted messages are delivered and before the first queued
  // step.
  std::function<void(HWND)> onInit;
  // When false, IDCANCEL falls through to return FALSE and the dialog stays open.
  bool endOnCancel = true;
  // 9 is no button state, so a box that was not read differs from one read as unchecked, which is
  // 0.
  UINT checksAtOk[3] = {9, 9, 9};
  std::wstring nameAtOk;
  std::wstring labelAtOk;
  HWND focusAtCommand = nullptr;
  // 0 is no button's id, so it shows that no message box was answered.
  int boxAnswer = 0;

  // Returns copies in order of arrival, so an index into the result counts messages of this one
  // kind.
  std::vector<Received> Of(UINT message) const {
    std::vector<Received> found;
    for (const Received& received : messages) {
      if (received.message == message) found.push_back(received);
    }
    return found;
  }
};

// Texts are cut at 63 characters, the buffer less its terminator.
std::wstring Text(HWND dialog, int id) {
  wchar_t buffer[64];
  GetDlgItemTextW(dialog, id, buffer, 64);
  return buffer;
}

INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Has to come before the lookup below: any message that arrives before WM_INITDIALOG finds null
  // user data and is declined without being recorded.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
  auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  if (recorder == nullptr) return FALSE;
  Received received{message, wParam, lParam, {}, 0};
  if (message == WM_NOTIFY) {
    received.header = *reinterpret_cast<const NMHDR*>(lParam);
    // Asked while the notification is still being handled, which is the only way to tell whether
    // the track bar moved before or after sending it.
    received.notifyPosition = SendMessageW(received.header.hwndFrom, TBM_GETPOS, 0, 0);
  }
  // Recorded before it is handled, so messages that arrive while the handler runs stand behind the
  // one that caused them.
  recorder->messages.push_back(received);
  switch (message) {
    case WM_INITDIALOG:
      if (recorder->onInit) recorder->onInit(dialog);
      return TRUE;
    case WM_COMMAND:
      // Each command overwrites this, so after the run it holds the focus at the last one.
      recorder->focusAtCommand = GetFocus();
      if (LOWORD(wParam) == IDOK) {
        // The states and texts are read here because the controls no longer exist once Run has
        // returned.
        recorder->checksAtOk[0] = IsDlgButtonChecked(dialog, IDC_AUTO_A);
        recorder->checksAtOk[1] = IsDlgButtonChecked(dialog, IDC_AUTO_B);
        recorder->checksAtOk[2] = IsDlgButtonChecked(dialog, IDC_MANUAL);
        recorder->nameAtOk = Text(dialog, IDC_NAME);
        recorder->labelAtOk = Text(dialog, IDC_LABEL);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL && recorder->endOnCancel) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_APPLY) {
        // The box is opened from within the command, so its answer is stored before the button
        // press that led here returns.
        recorder->boxAnswer = MessageBoxW(dialog, L"Apply now?", L"Test", MB_YESNO | MB_ICONQUESTION);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

class Dialogs : public uitest::UiTest {
 protected:
  // The dialog keeps only the address of the recorder, which must therefore live until the call
  // returns; a local variable of the test does.
  INT_PTR Run(Recorder& recorder, LPCWSTR name = MAKEINTRESOURCEW(IDD_TEST)) {
    return DialogBoxParamW(module_.get(), name, kOwner, RecordingProc, reinterpret_cast<LPARAM>(&recorder));
  }
  HMODULE module() const { return module_.get(); }

 private:
  // The framework builds a new fixture for each test, so each test also makes its own
  // LoadedModule.
  LoadedModule module_{QEL_UI_MODULE_A};
};

TEST_F(Dialogs, InitDialogGetsTheParameterAndTheControlsOfTheTemplate) {
  Recorder recorder;
  HWND dialog = nullptr;
  HWND first = nullptr;
  recorder.onInit = [&](HWND window) {
    // The handles are kept for after the run, when they serve only as values to compare and as
    // examples of dead handles.
    dialog = window;
    first = GetDlgItem(window, IDC_AUTO_A);
    EXPECT_EQ(GetParent(window), kOwner);
    wchar_t text[32];
    // The result counts characters without the terminator: "Test Dialog" has 11, "#32770" has 6
    // and the track bar's class name 17.
    EXPECT_EQ(GetWindowTextW(window, text, 32), 11);
    EXPECT_STREQ(text, L"Test Dialog");
    EXPECT_EQ(GetClassNameW(window, text, 32), 6);
    EXPECT_STREQ(text, L"#32770");
    EXPECT_EQ(GetClassNameW(GetDlgItem(window, IDC_SLIDER), text, 32), 17);
    EXPECT_STREQ(text, TRACKBAR_CLASS);
    EXPECT_EQ(GetParent(first), window);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_ID), IDC_AUTO_A);
    EXPECT_EQ(GetWindowLongPtrW(first, GWL_STYLE), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP);
    EXPECT_EQ(GetWindowLongPtrW(GetDlgItem(window, IDCANCEL), GWL_STYLE) & WS_TABSTOP, 0) << "NOT WS_TABSTOP";
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_NE(GetDlgItem(window, IDC_STATIC), nullptr) << "the unnamed label";
    EXPECT_EQ(Text(window, IDC_LABEL), L"label");

    EXPECT_EQ(SetWindowLongPtrW(window, DWLP_USER, 7), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, DWLP_USER), 7);
    // 0 is also a valid value of a window long, so only the last error tells the failure apart,
    // and it must be cleared first.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(window, 12345), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrW(first, DWLP_USER), 0) << "dialog values belong to dialogs";

    RECT dialogRect{};
    RECT controlRect{};
    ASSERT_TRUE(GetWindowRect(window, &dialogRect));
    ASSERT_TRUE(GetWindowRect(first, &controlRect));
    // Template units become pixels with a base of 6 by 13: a quarter of 6 across and an eighth of
    // 13 down, rounded down. The dialog is 200 * 6 / 4 = 300 wide and 150 * 13 / 8 = 243 high. The
    // control's rectangle is in screen coordinates, so the dialog's corner is subtracted to get 24
    // and 35.
    EXPECT_EQ(dialogRect.right - dialogRect.left, 200 * 6 / 4);
    EXPECT_EQ(dialogRect.bottom - dialogRect.top, 150 * 13 / 8);
    EXPECT_EQ(controlRect.left - dialogRect.left, 16 * 6 / 4);
    EXPECT_EQ(controlRect.top - dialogRect.top, 22 * 13 / 8);
  };
  EXPECT_EQ(Run(recorder), 0) << "no steps: the user pressed Escape";

  // The three are at least WM_INITDIALOG, the command from Escape and WM_DESTROY. An assertion
  // that stops the test is needed, since front() and back() on an empty vector are undefined.
  ASSERT_GE(recorder.messages.size(), 3u);
  const Received& init = recorder.messages.front();
  EXPECT_EQ(init.message, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(init.lParam, reinterpret_cast<LPARAM>(&recorder));
  EXPECT_EQ(init.wParam, reinterpret_cast<WPARAM>(first)) << "the first tab stop gets the focus";
  EXPECT_EQ(recorder.focusAtCommand, first) << "a procedure returning TRUE lets the dialog set the focus";
  EXPECT_EQ(recorder.messages.back().message, static_cast<UINT>(WM_DESTROY));
  const std::vector<Received> commands = recorder.Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // Escape reaches the procedure as a click on the Cancel button, so one branch serves both.
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));

  EXPECT_FALSE(IsWindow(dialog)) << "the dialog is destroyed when the call returns";
  SetLastError(0);
  EXPECT_EQ(GetDlgItem(dialog, IDC_AUTO_A), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  const std::vector<qelui::Event>& events = qelui::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, qelui::EventKind::DialogOpened);
  EXPECT_EQ(events[0].caption, L"Test Dialog");
  EXPECT_EQ(events[0].templateId, IDD_TEST);
  EXPECT_EQ(events[0].owner, kOwner);
  EXPECT_EQ(events[0].controls.size(), 13u);
  EXPECT_EQ(events[1].kind, qelui::EventKind::DialogEnded);
  EXPECT_EQ(events[1].result, 0);
}

TEST_F(Dialogs, PostedMessagesArriveBeforeTheUsersSteps) {
  Recorder recorder;
  recorder.onInit = [](HWND dialog) {
    const HWND slider = GetDlgItem(dialog, IDC_SLIDER);
    EXPECT_TRUE(PostMessageW(slider, TBM_SETRANGEMIN, TRUE, 1));
    EXPECT_TRUE(PostMessageW(slider, TBM_SETRANGEMAX, TRUE, 100));
    EXPECT_TRUE(PostMessageW(slider, TBM_SETPOS, TRUE, 50));
    EXPECT_TRUE(PostMessageW(dialog, WM_APP, 7, 0));
    // SendMessageW goes past the queue and sees the track bar as it was created, while the three
    // posted changes still wait.
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 0) << "posted, not yet delivered";
  };
  // The read is a step of the user, so it reports the slider after the posted messages have taken
  // effect.
  qelui::QueueRead(IDC_SLIDER);
  EXPECT_EQ(Run(recorder), 0);

  std::vector<UINT> order;
  for (const Received& received : recorder.messages) order.push_back(received.message);
  // The three track bar messages are absent because they go to the control and not to the dialog's
  // procedure. WM_COMMAND is the Escape that follows when the steps run out.
  EXPECT_EQ(order, (std::vector<UINT>{WM_INITDIALOG, WM_APP, WM_COMMAND, WM_DESTROY}));
  const std::vector<qelui::Event>& events = qelui::Events();
  ASSERT_EQ(events.size(), 3u);
  ASSERT_EQ(events[1].kind, qelui::EventKind::ControlRead);
  ASSERT_EQ(events[1].controls.size(), 1u);
  const qelui::ControlState& slider = events[1].controls[0];
  EXPECT_EQ(slider.id, IDC_SLIDER);
  EXPECT_EQ(slider.position, 50);
  EXPECT_EQ(slider.rangeMin, 1);
  EXPECT_EQ(slider.rangeMax, 100);
  // The opening event already shows position 50 and range 1..100, although the messages were
  // posted during WM_INITDIALOG.
  EXPECT_NE(qelui::Describe(events[0]).find(L"1004 msctls_trackbar32 at 50 in 1..100"), std::wstring::npos)
      << "the dialog is shown once the posted messages are delivered";

  EXPECT_FALSE(PostMessageW(events[0].window, WM_APP, 0, 0)) << "the dialog is gone";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Dialogs, TheTrackBarKeepsItsPositionWithinItsRange) {
  struct Case {
    const char* name;
    UINT message;
    LPARAM lParam;
    int min;
    int max;
    int position;
  };
  // The cases share one slider and build on each other, so their order matters. The range 10..20
  // lifts position 0 to 10, position 15 is then pulled down to 12 by the new maximum, and lowering
  // the minimum to 1 leaves it at 12.
  const Case cases[] = {
      {"past the maximum", TBM_SETPOS, 150, 0, 100, 100},
      {"below the minimum", TBM_SETPOS, -5, 0, 100, 0},
      {"range in one message", TBM_SETRANGE, MAKELPARAM(10, 20), 10, 20, 10},
      {"within the range", TBM_SETPOS, 15, 10, 20, 15},
      {"maximum below the position", TBM_SETRANGEMAX, 12, 10, 12, 12},
      {"minimum lowered", TBM_SETRANGEMIN, 1, 1, 12, 12},
  };
  Recorder recorder;
  recorder.onInit = [&](HWND dialog) {
    const HWND slider = GetDlgItem(dialog, IDC_SLIDER);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 0) << "a new track bar spans 0..100 at 0";
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SendMessageW(slider, c.message, TRUE, c.lParam);
      EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), c.min);
      EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), c.max);
      EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), c.position);
    }
  };
  Run(recorder);
}

TEST_F(Dialogs, MovingTheTrackBarSendsWhatARealOneSendsItsParent) {
  Recorder recorder;
  HWND slider = nullptr;
  HWND vertical = nullptr;
  recorder.onInit = [&](HWND dialog) {
    slider = GetDlgItem(dialog, IDC_SLIDER);
    vertical = GetDlgItem(dialog, IDC_VERTICAL);
  };
  qelui::QueueTrackBar(IDC_SLIDER, 30);
  // Lies past the default maximum of 100, so the messages must carry 100 and not 500.
  qelui::QueueTrackBar(IDC_SLIDER, 500);
  qelui::QueueTrackBar(IDC_VERTICAL, 7);
  Run(recorder);

  const std::vector<Received> scrolls = recorder.Of(WM_HSCROLL);
  // Each move sends track, position and end, in that order. The first two carry the position in
  // the high word and the last carries 0, so two moves of the horizontal slider make six messages.
  const WPARAM expected[] = {MAKEWPARAM(TB_THUMBTRACK, 30),     MAKEWPARAM(TB_THUMBPOSITION, 30),
                             MAKEWPARAM(TB_ENDTRACK, 0),        MAKEWPARAM(TB_THUMBTRACK, 100),
                             MAKEWPARAM(TB_THUMBPOSITION, 100), MAKEWPARAM(TB_ENDTRACK, 0)};
  // Stops the test on a wrong count, since the loop indexes expected by the number of messages
  // received.
  ASSERT_EQ(scrolls.size(), 6u);
  for (std::size_t i = 0; i < scrolls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scrolls[i].wParam, expected[i]) << "the position stops at the end of the range";
    EXPECT_EQ(scrolls[i].lParam, reinterpret_cast<LPARAM>(slider));
  }
  const std::vector<Received> vertical_scrolls = recorder.Of(WM_VSCROLL);
  // The vertical bar sends the same three messages as WM_VSCROLL, so index 1 is the final
  // position.
  ASSERT_EQ(vertical_scrolls.size(), 3u);
  EXPECT_EQ(vertical_scrolls[1].wParam, MAKEWPARAM(TB_THUMBPOSITION, 7));
  EXPECT_EQ(vertical_scrolls[1].lParam, reinterpret_cast<LPARAM>(vertical));

  const std::vector<Received> notes = recorder.Of(WM_NOTIFY);
  // One release notification for each of the three moves, in the order of the steps.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(IDC_SLIDER));
  EXPECT_EQ(notes[0].header.hwndFrom, slider);
  EXPECT_EQ(notes[0].header.idFrom, static_cast<UINT_PTR>(IDC_SLIDER));
  EXPECT_EQ(notes[0].header.code, static_cast<UINT>(NM_RELEASEDCAPTURE));
  EXPECT_EQ(notes[0].notifyPosition, 30) << "the notification comes after the move";
  EXPECT_EQ(notes[1].notifyPosition, 100);
  EXPECT_EQ(notes[2].header.hwndFrom, vertical);
}

TEST_F(Dialogs, CheckBoxStepsClickAsAUserDoes) {
  Recorder recorder;
  std::vector<HWND> controls;
  recorder.onInit = [&](HWND dialog) {
    EXPECT_TRUE(CheckDlgButton(dialog, IDC_AUTO_A, BST_CHECKED));
    EXPECT_FALSE(CheckDlgButton(dialog, 4242, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4242), 0u);
    // Collected in the order of the ids array below, as the loop compares the two by index.
    for (const int id : {IDC_AUTO_B, IDC_MANUAL, IDOK}) controls.push_back(GetDlgItem(dialog, id));
  };
  qelui::QueueCheck(IDC_AUTO_A, true);  // already checked: no click
  qelui::QueueCheck(IDC_AUTO_B, true);
  qelui::QueueCheck(IDC_MANUAL, true);  // not automatic: the click alone changes nothing
  qelui::QueuePress(IDOK);
  EXPECT_EQ(Run(recorder), 1);

  const std::vector<Received> commands = recorder.Of(WM_COMMAND);
  const int ids[] = {IDC_AUTO_B, IDC_MANUAL, IDOK};
  // Four steps give three commands, because the box that was already checked is not clicked. The
  // count also shows that CheckDlgButton in onInit sends no command of its own.
  ASSERT_EQ(commands.size(), 3u);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    EXPECT_EQ(commands[i].wParam, MAKEWPARAM(ids[i], BN_CLICKED));
    EXPECT_EQ(commands[i].lParam, reinterpret_cast<LPARAM>(controls[i]));
  }
  EXPECT_EQ(recorder.checksAtOk[0], static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(recorder.checksAtOk[1], static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(recorder.checksAtOk[2], static_cast<UINT>(BST_UNCHECKED));

  Recorder second;
  // Each run builds a new dialog from the template, so the box has to be checked again before the
  // step can uncheck it.
  second.onInit = [](HWND dialog) { CheckDlgButton(dialog, IDC_AUTO_A, BST_CHECKED); };
  qelui::QueueCheck(IDC_AUTO_A, false);
  qelui::QueuePress(IDOK);
  EXPECT_EQ(Run(second), 1);
  EXPECT_EQ(second.checksAtOk[0], static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(Dialogs, ButtonsEndTheDialogThroughItsProcedure) {
  // The commands list what the procedure must receive, including the Cancel command of the Escape
  // that ends a dialog whose steps have run out.
  struct Case {
    const char* name;
    std::vector<int> presses;
    INT_PTR result;
    std::vector<WPARAM> commands;
  };
  const Case cases[] = {
      {"OK", {IDOK}, 1, {MAKEWPARAM(IDOK, BN_CLICKED)}},
      {"Cancel", {IDCANCEL}, 0, {MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
      {"nothing queued: Escape", {}, 0, {MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
      {"another button, then Escape",
       {IDC_APPLY},
       0,
       {MAKEWPARAM(IDC_APPLY, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the queueing, so that a case starts without leftovers of the one before.
    qelui::Reset();
    for (const int id : c.presses) qelui::QueuePress(id);
    Recorder recorder;
    EXPECT_EQ(Run(recorder), c.result);
    std::vector<WPARAM> commands;
    for (const Received& received : recorder.Of(WM_COMMAND)) commands.push_back(received.wParam);
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(qelui::PendingSteps(), 0u);
  }

  // Steps left when a dialog ends wait for the next one.
  qelui::QueuePress(IDOK);
  // OK ends the first dialog with this step still queued. The next dialog takes it and ends with
  // 0.
  qelui::QueuePress(IDCANCEL);
  Recorder first;
  EXPECT_EQ(Run(first), 1);
  EXPECT_EQ(qelui::PendingSteps(), 1u);
  Recorder next;
  EXPECT_EQ(Run(next), 0);
  // A single command shows that the dialog ended by the waiting Cancel step, with no Escape after
  // it.
  EXPECT_EQ(next.Of(WM_COMMAND).size(), 1u);
}

TEST_F(Dialogs, AStepTheDialogCannotTakeEndsItWithMinusOne) {
  struct Case {
    const char* name;
    // A function and not a ready step, because queueing must happen after the Reset in the loop.
    std::function<void()> queue;
    std::wstring problem;
  };
  const Case cases[] = {
      {"missing check box", [] { qelui::QueueCheck(4242, true); }, L"no control 4242 (check box step)"},
      {"missing button", [] { qelui::QueuePress(77); }, L"no control 77 (button press step)"},
      {"missing track bar", [] { qelui::QueueTrackBar(78, 1); }, L"no control 78 (track bar step)"},
      {"check on a track bar", [] { qelui::QueueCheck(IDC_SLIDER, true); }, L"control 1004 is not a check box"},
      {"track bar step on a button", [] { qelui::QueueTrackBar(IDOK, 3); }, L"control 1 is not a track bar"},
      {"press on a group box", [] { qelui::QueuePress(IDC_GROUP); }, L"control 1006 is not a button"},
      {"press on a disabled button", [] { qelui::QueuePress(IDC_DISABLED); }, L"control 1010 is disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qelui::Reset();
    c.queue();
    Recorder recorder;
    SetLastError(0);
    EXPECT_EQ(Run(recorder), -1);
    // The same error covers a missing control, one of the wrong kind and a disabled one; only the
    // text of LastError tells them apart.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    EXPECT_EQ(qelui::LastError(), L"dialog 200 \"Test Dialog\": " + c.problem);
    EXPECT_TRUE(recorder.Of(WM_COMMAND).empty()) << "nothing was clicked";
    // A failed step still takes the dialog down the normal way, with WM_DESTROY as its last
    // message.
    EXPECT_EQ(recorder.messages.back().message, static_cast<UINT>(WM_DESTROY));
    const std::vector<qelui::Event>& events = qelui::Events();
    // Opened, the error, and ended with -1. The error is logged as an event of its own as well as
    // returned by LastError.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, qelui::EventKind::Error);
    EXPECT_EQ(events[1].text, qelui::LastError());
    EXPECT_EQ(events[2].result, -1);
  }
}

TEST_F(Dialogs, TextStepsSetTheControlsText) {
  Recorder recorder;
  HWND name = nullptr;
  recorder.onInit = [&](HWND dialog) {
    name = GetDlgItem(dialog, IDC_NAME);
    EXPECT_TRUE(SetDlgItemTextW(dialog, IDC_NAME, L"start"));
    EXPECT_EQ(GetWindowTextLengthW(name), 5);
    wchar_t small[3];
    // A buffer of 3 holds two characters and the terminator, so "start" becomes "st" and the
    // result is 2.
    EXPECT_EQ(GetDlgItemTextW(dialog, IDC_NAME, small, 3), 2u);
    EXPECT_STREQ(small, L"st");
    // A missing control gives 0 and also empties the buffer, which would otherwise still hold
    // "st".
    EXPECT_EQ(GetDlgItemTextW(dialog, 4242, small, 3), 0u);
    EXPECT_STREQ(small, L"");
  };
  qelui::QueueText(IDC_NAME, L"hello");
  qelui::QueueText(IDC_LABEL, L"set");
  qelui::QueuePress(IDOK);
  EXPECT_EQ(Run(recorder), 1);
  EXPECT_EQ(recorder.nameAtOk, L"hello");
  EXPECT_EQ(recorder.labelAtOk, L"set");
  const std::vector<Received> commands = recorder.Of(WM_COMMAND);
  // These are the EN_CHANGE of the edit field and the OK press. Neither the label's step nor
  // SetDlgItemTextW in onInit adds a command.
  ASSERT_EQ(commands.size(), 2u) << "only the edit field tells its parent";
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDC_NAME, EN_CHANGE));
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(name));
}

TEST_F(Dialogs, AMissingTemplateFailsWithMinusOne) {
  const LoadedModule other(QEL_UI_MODULE_B);
  struct Case {
    // The error tells how far the search got: the name is missing when the module has dialogs but
    // not this one, and the type is missing when it has none or there is no module.
    const char* name;
    HMODULE module;
    LPCWSTR dialog;
    DWORD error;
  };
  const Case cases[] = {
      {"no dialog of that id", module(), MAKEINTRESOURCEW(999), ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no dialog of that name", module(), L"OTHER", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"module without dialogs", other.get(), MAKEINTRESOURCEW(IDD_TEST), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"null module", nullptr, MAKEINTRESOURCEW(IDD_TEST), ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    SetLastError(0);
    // Called directly and not through Run, which always passes the fixture's module.
    EXPECT_EQ(DialogBoxParamW(c.module, c.dialog, kOwner, RecordingProc, reinterpret_cast<LPARAM>(&recorder)), -1);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_TRUE(recorder.messages.empty());
  }
  // The template exists here, so the null procedure alone makes the call fail.
  EXPECT_EQ(DialogBoxParamW(module(), MAKEINTRESOURCEW(IDD_TEST), kOwner, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Covers the cases above as well: a dialog that could not be built logs no opening and no end.
  EXPECT_TRUE(qelui::Events().empty());
}

TEST_F(Dialogs, NamedTemplatesAreFoundWithoutCase) {
  for (const wchar_t* name : {L"NAMEDDIALOG", L"namedDialog"}) {
    Recorder recorder;
    LONG_PTR style = 0;
    // Read while the dialog lives, because after Run the handle no longer leads to a style.
    recorder.onInit = [&](HWND dialog) { style = GetWindowLongPtrW(dialog, GWL_STYLE); };
    qelui::QueuePress(IDOK);
    EXPECT_EQ(Run(recorder, name), 1);
    EXPECT_EQ(style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION) << "the default style of DIALOG";
  }
}

TEST_F(Dialogs, AProcedureThatIgnoresEscapeDoesNotHang) {
  Recorder recorder;
  recorder.endOnCancel = false;
  SetLastError(0);
  EXPECT_EQ(Run(recorder), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  // Escape is pressed once and not repeated. When the procedure leaves the dialog open, the run
  // gives up with -1 and ERROR_CANCELLED.
  EXPECT_EQ(recorder.Of(WM_COMMAND).size(), 1u);
}

TEST_F(Dialogs, AMessageBoxFromTheDialogIsAnsweredAndObserved) {
  std::vector<std::wstring> printed;
  // Describes each event as it arrives, so the printed lines can be matched one to one with the
  // logged events.
  qelui::SetObserver([&](const qelui::Event& event) { printed.push_back(qelui::Describe(event)); });
  // The box opens in the middle of the press on Apply, so its answer must already be waiting by
  // then.
  qelui::QueueMessageBoxAnswer(IDNO);
  qelui::QueuePress(IDC_APPLY);
  qelui::QueuePress(IDOK);
  Recorder recorder;
  HWND dialog = nullptr;
  recorder.onInit = [&](HWND window) { dialog = window; };
  EXPECT_EQ(Run(recorder), 1);
  EXPECT_EQ(recorder.boxAnswer, IDNO);
  const std::vector<qelui::Event>& events = qelui::Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, qelui::EventKind::MessageBox);
  // The owner is the dialog that opened the box, not the dialog's own owner.
  EXPECT_EQ(events[1].owner, dialog);
  EXPECT_EQ(events[1].text, L"Apply now?");
  ASSERT_EQ(printed.size(), 3u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the line begins with this text. The controls after the first two are left unchecked.
  EXPECT_EQ(printed[0].rfind(
                L"dialog 200 \"Test Dialog\" opened; 1006 Button \"Group\"; 1001 Button \"Auto A\" unchecked", 0),
            0u)
      << std::string(printed[0].begin(), printed[0].end());
  EXPECT_NE(printed[1].find(L"message box \"Test\""), std::wstring::npos);
  // 7 is the value of IDNO, the queued answer.
  EXPECT_NE(printed[1].find(L"\"Apply now?\" answered 7"), std::wstring::npos);
  EXPECT_EQ(printed[2], L"dialog 200 \"Test Dialog\" ended with 1");
}

}  // namespace
