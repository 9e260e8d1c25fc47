// Memo popup benchmark (run by hand): a blob editor's memo popup opening on
// texts of growing length, timed until it has painted, beside a plain rich
// edit window of the same size given the same text and painted, in the
// same run.
//   blobmemo_bench [--one-line] [rounds] [characters...]
// --one-line: the memo is one line without breaks (one paragraph to wrap).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "inplace/blob/blobedit.h"
#include "inplace/blob/blobpopup.h"
#include "inplace/inplacemodule.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/richedit.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/benchclock.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

class TStandaloneBlobEdit : public TdxInplaceBlobEdit {
public:
  explicit TStandaloneBlobEdit(TComponent* owner) : TdxInplaceBlobEdit(owner) { ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
};

// An ordinary memo: lines of a few dozen characters, some with letters
// beyond ASCII, ended by CR LF.
std::string MemoText(size_t characters, bool oneLine) {
  static const char* const kLines[] = {
      "Customer asked for the invoice to be sent again, with the new address.",
      "Примітка: оплата надійшла двома частинами, друга — після нагадування.",
      "Delivery on Tuesday between 9 and 12; call ahead.",
      "",
      "Terms: 30 days net. Discount 2% within 10 days."};
  std::string text;
  size_t length = 0;
  for (size_t i = 0; length < characters; ++i) {
    std::string line = std::string(kLines[i % 5]) + (oneLine ? " " : "\r\n");
    const size_t lineLength = Utf8Length(line);
    if (length + lineLength > characters) {
      line = std::string(characters - length, 'x');
      text += line;
      break;
    }
    text += line;
    length += lineLength;
  }
  return text;
}

constexpr int kWidth = 420, kHeight = 260;

void OpenPopup(TForm* form, const std::string& text, TRoundTimes& times) {
  auto* edit = new TStandaloneBlobEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 200, 22);
  edit->SetPopupWidth(kWidth);
  edit->SetPopupHeight(kHeight);
  edit->SetBlobValue(text);
  edit->SetFocus();
  PumpMessages();
  times.Run([&] {
    edit->DropDown();
    if (edit->Popup() && edit->Popup()->HandleAllocated()) UpdateWindow(edit->Popup()->Handle());
    PumpMessages();
  });
  if (!edit->Popup() || !edit->Popup()->HandleAllocated() || edit->Popup()->GetText().size() != text.size())
    throw Exception("the popup does not hold the text");
  edit->Popup()->ClosePopup(false);
  PumpMessages();
  delete edit;
}

// The floor: a rich edit window of the popup's size, as a popup, in plain
// text mode, given the text and painted.
void PlainRichEdit(const std::string& text, TRoundTimes& times) {
  LoadRichEditLibrary();
  const std::wstring wide = Utf8ToWide(text);
  HWND window = nullptr;
  times.Run([&] {
    window = CreateWindowExW(WS_EX_TOOLWINDOW, RichEditClassName(), L"",
                             WS_POPUP | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10, 40, kWidth,
                             kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetRichEditPlainText(window);
    SetWindowTextW(window, wide.c_str());
    UpdateWindow(window);
    PumpMessages();
  });
  DestroyWindow(window);
  PumpMessages();
}

} // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool oneLine = argc > 1 && std::string(argv[1]) == "--one-line";
  if (oneLine) ++first;
  const int rounds = argc > first ? std::atoi(argv[first]) : 5;
  std::vector<size_t> sizes;
  for (int i = first + 1; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atol(argv[i])));
  if (sizes.empty()) sizes = {2500, 10000, 100000};
  if (rounds < 1) {
    std::fprintf(stderr, "usage: blobmemo_bench [rounds (1 or more)] [characters...]\n");
    return 2;
  }
  try {
    Startup(InplaceProgramModules());
    auto form = MakeForm<TForm>();
    form->SetBounds(40, 40, 480, 360);
    form->Show();
    PumpMessages();
    std::printf("rounds %d, %s, load %s\n", rounds, oneLine ? "one line" : "lines of a few dozen characters",
                LoadAverage().c_str());
    for (size_t size : sizes) {
      const std::string text = MemoText(size, oneLine);
      TRoundTimes ours, floor;
      for (int round = 0; round < rounds; ++round) {
        OpenPopup(form.get(), text, ours);
        PlainRichEdit(text, floor);
      }
      std::printf("%7zu characters: popup %7.3f s (cpu %7.3f)   plain rich edit %7.3f s (cpu %7.3f)   ratio %.2fx\n",
                  size, ours.WallMedian(), ours.CpuMedian(), floor.WallMedian(), floor.CpuMedian(),
                  ours.WallMedian() / std::max(floor.WallMedian(), 1e-6));
      std::fflush(stdout);
    }
    std::printf("medians of %d rounds, load after: %s\n", rounds, LoadAverage().c_str());
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message().c_str());
    return 1;
  }
  Shutdown();
  return 0;
}
