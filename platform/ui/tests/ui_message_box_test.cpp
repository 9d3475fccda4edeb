/*
 * Drives MessageBoxW without a real user: each test queues answers through qelui, calls the API,
 * then compares the returned button with the event recorded for it. The fixture's resets keep
 * answers and events from passing between tests, and the table-driven test repeats that reset for
 * each row. The other tests cover the observer, the order of answers and a style that yields no
 * box.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ui_test_support.h"

namespace {

const HWND kOwner = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x5150));

class MessageBoxes : public uitest::UiTest {};

TEST_F(MessageBoxes, TheUserPressesTheQueuedButtonOrTheDefaultOne) {
  struct Case {
    const char* name;
    UINT style;
    std::vector<int> answers;
    int result;
  };
  // MB_OKCANCEL has two buttons, so MB_DEFBUTTON4 points past them and IDOK is expected.
  const Case cases[] = {
      {"nothing queued on OK", MB_OK | MB_ICONERROR, {}, IDOK},
      {"queued answer", MB_YESNO, {IDNO}, IDNO},
      {"nothing queued: default of the first button", MB_YESNOCANCEL, {}, IDYES},
      {"nothing queued: second button default", MB_YESNO | MB_DEFBUTTON2, {}, IDNO},
      {"default past the buttons is the first", MB_OKCANCEL | MB_DEFBUTTON4, {}, IDOK},
      {"answer the box lacks: its default", MB_OKCANCEL, {IDYES}, IDOK},
      {"retry", MB_RETRYCANCEL, {IDRETRY}, IDRETRY},
      {"continue", MB_CANCELTRYCONTINUE, {IDCONTINUE}, IDCONTINUE},
      {"abort", MB_ABORTRETRYIGNORE, {IDABORT}, IDABORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture resets only around the whole test; without this call the second row would find
    // two events and fail the size check.
    qelui::Reset();
    for (const int answer : c.answers) qelui::QueueMessageBoxAnswer(answer);
    EXPECT_EQ(MessageBoxW(kOwner, L"text", L"caption", c.style), c.result);
    // Zero even for the row with IDYES: an answer the box cannot use is still consumed and does
    // not wait for the next box.
    EXPECT_EQ(qelui::PendingAnswers(), 0u);
    ASSERT_EQ(qelui::Events().size(), 1u);
    EXPECT_EQ(qelui::Events()[0].result, c.result);
  }
}

TEST_F(MessageBoxes, AnswersAreTakenInOrderAndEveryBoxIsObserved) {
  std::vector<qelui::Event> seen;
  // The observer captures a local by reference, so it has to be dropped before this test returns;
  // the Reset near the end does that.
  qelui::SetObserver([&](const qelui::Event& event) { seen.push_back(event); });
  qelui::QueueMessageBoxAnswer(IDCANCEL);
  qelui::QueueMessageBoxAnswer();
  EXPECT_EQ(qelui::PendingAnswers(), 2u);
  EXPECT_EQ(MessageBoxW(kOwner, L"Could not connect", L"Orbenza", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, qelui::EventKind::MessageBox);
  EXPECT_EQ(seen[0].owner, kOwner);
  EXPECT_EQ(seen[0].text, L"Could not connect");
  EXPECT_EQ(seen[0].caption, L"Orbenza");
  EXPECT_EQ(seen[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION));
  EXPECT_EQ(seen[1].caption, L"Error") << "the caption of a box without one";
  EXPECT_EQ(seen[1].text, L"");
  // The style prints as 0x31 because MB_OKCANCEL is 0x1 and MB_ICONEXCLAMATION is 0x30; the 2 at
  // the end is IDCANCEL.
  EXPECT_EQ(qelui::Describe(seen[0]),
            L"message box \"Orbenza\" (owner 0x5150, style 0x31): \"Could not connect\" answered 2");
  EXPECT_EQ(qelui::Events().size(), 2u);

  qelui::Reset();
  EXPECT_TRUE(qelui::Events().empty());
  EXPECT_EQ(MessageBoxW(kOwner, L"after reset", L"x", MB_OK), IDOK);
  EXPECT_EQ(seen.size(), 2u) << "Reset drops the observer";
}

TEST_F(MessageBoxes, AStyleWithoutAKnownSetOfButtonsFails) {
  SetLastError(0);
  // The low four bits of the style select the button set, and the last set, MB_CANCELTRYCONTINUE,
  // is 6, so 7 selects none.
  EXPECT_EQ(MessageBoxW(kOwner, L"text", L"caption", 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
  EXPECT_TRUE(qelui::Events().empty());
}

}  // namespace
