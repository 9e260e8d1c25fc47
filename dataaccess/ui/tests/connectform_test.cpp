// The connect form: it loads from the layer's resources with the dialog's
// captions and the connection's values, and connecting, cancelling and
// failed attempts leave the connection as the user expects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32.h"

#include "dataaccess/components/connectdialog.h"
#include "dataaccess/ui/connectform.h"
#include "dataaccess/components/daerror.h"
#include "dataaccess/components/tests/testbackend.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/screen.h"
#include "platform/controls/timer.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::dataaccess;

namespace {

// Drives the connect form through a real modal loop and checks what is left in the connection
// afterwards. The fixture installs ShowConnectForm as the hook, so Dialog.Execute can reach the
// form; since that call blocks, WhileShown must be set up first, and its timer then finds the
// visible form and plays the user's input from inside the loop. Message boxes are gathered in
// Boxes for the tests to count. The captions test needs no loop: it fills a form directly through
// SetDialog.
class ConnectFormTest : public TBackendTest {
protected:
  ConnectFormTest() : Dialog(nullptr) {
    Dialog.SetStoreLogon(false);
    Dialog.SetConnection(Conn.get());
    ConnectFormHook = ShowConnectForm;
  }
  // The hook outlives the fixture, so it is cleared lest later tests reach the form through it.
  ~ConnectFormTest() override { ConnectFormHook = nullptr; }

  // The connect form on screen, or nullptr.
  static TConnectForm* ShownForm() {
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      if (auto* form = dynamic_cast<TConnectForm*>(Screen->CustomForms(i)); form && form->Visible()) return form;
    return nullptr;
  }
  // Runs `step` on each tick of a short timer while the form is shown.
  void WhileShown(std::function<void(TConnectForm* form, int tick)> step) {
    Timer = std::make_unique<TTimer>(nullptr);
    Timer->SetInterval(15);
    // Shared because the handler outlives this call and is stored as a copy; it counts only ticks
    // that found the form visible, from 1.
    auto count = std::make_shared<int>(0);
    Timer->SetOnTimer([step, count](TObject*) {
      if (TConnectForm* form = ShownForm()) step(form, ++*count);
    });
  }

  TMessageBoxRecorder Boxes;
  TCustomConnectDialog Dialog;
  std::unique_ptr<TTimer> Timer;
};

} // namespace

TEST_F(ConnectFormTest, ShowsTheCaptionsOfTheLanguageAndTheConnectionsValues) {
  struct TCase {
    const char* name;
    int language;
    std::vector<std::string> captions;  // form, labels, buttons
  } cases[] = {{"English", 1, {"Connect", "User Name", "Password", "Server", "Connect", "Cancel"}},
               {"German", 3, {"Anmeldung", "Benutzername", "Kennwort", "Host-Zeichenfolge", "Ok", "Abbrechen"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before SetDialog, which copies the captions once and does not follow later changes.
    Dialog.SetLanguage(c.language);
    auto form = MakeForm<TConnectForm>();
    form->SetDialog(&Dialog);
    EXPECT_EQ((std::vector<std::string>{form->Caption(), form->UsernameLabel->Caption(), form->PasswordLabel->Caption(),
                                        form->ServerLabel->Caption(), form->ConnectButton->Caption(),
                                        form->CancelButton->Caption()}),
              c.captions);
    EXPECT_EQ((std::vector<std::string>{form->UsernameEdit->Text(), form->PasswordEdit->Text(), form->ServerEdit->Text()}),
              (std::vector<std::string>{"SCOTT", "TIGER", "DEMO"}));
    // SetDialog touches none of the properties checked from here on, so they must come with the
    // created form.
    EXPECT_EQ(form->PasswordEdit->PasswordChar(), '*');
    EXPECT_TRUE(form->ConnectButton->Default());
    EXPECT_TRUE(form->CancelButton->Cancel());
    EXPECT_EQ(form->UsernameLabel->FocusControl(), form->UsernameEdit);
  }
}

TEST_F(ConnectFormTest, ConnectingCancellingAndFailedAttempts) {
  // On each tick the user enters ADAMS, a password and SRV2, then presses
  // a key (0: clicks Cancel).
  struct TStep {
    std::string password;
    uint16_t key;
  };
  enum TOutcome { Connected, Cancelled, Raised };
  struct TCase {
    const char* name;
    int retryCount;
    std::vector<TStep> steps;
    TOutcome outcome;
    size_t errorBoxes;
  } cases[] = {
      {"Enter connects with the entered values", 3, {{"TIGER", VK_RETURN}}, Connected, 0},
      {"Escape cancels", 3, {{"TIGER", VK_ESCAPE}}, Cancelled, 0},
      {"the Cancel button cancels", 3, {{"TIGER", 0}}, Cancelled, 0},
      {"a wrong password is shown and can be mended", 3, {{"WRONG", VK_RETURN}, {"TIGER", VK_RETURN}}, Connected, 1},
      {"a failure after a failure can still be cancelled", 3, {{"WRONG", VK_RETURN}, {"", VK_ESCAPE}}, Cancelled, 1},
      {"the last allowed failure is raised", 2, {{"WRONG", VK_RETURN}, {"BAD", VK_RETURN}}, Raised, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection is shared by the cases, and an earlier one may have left it connected as
    // ADAMS.
    Conn->SetConnected(false);
    Conn->SetUsername("SCOTT");
    Conn->SetPassword("TIGER");
    Conn->SetServer("DEMO");
    Dialog.SetRetryCount(c.retryCount);
    Boxes.Boxes.clear();
    size_t done = 0;
    WhileShown([&](TConnectForm* form, int tick) {
      // A form still open long after the last step is a fault: close it
      // rather than wait for ever.
      if (done >= c.steps.size()) {
        // With two steps this closes the form on tick 43, roughly 0.65 seconds in at 15 ms a tick.
        if (tick > static_cast<int>(c.steps.size()) + 40) form->Close();
        return;
      }
      // Advanced before the input is sent, so a tick that arrives while that input is handled
      // takes the next step instead of repeating this one.
      const TStep& step = c.steps[done++];
      form->UsernameEdit->SetText("ADAMS");
      form->PasswordEdit->SetText(step.password);
      form->ServerEdit->SetText("SRV2");
      if (step.key == 0) {
        MouseClick(form->CancelButton, {5, 5});
        return;
      }
      form->PasswordEdit->SetFocus();
      PressKey(step.key);
    });
    bool result = false;
    if (c.outcome == Raised)
      EXPECT_THROW(Dialog.Execute(), EDAError);
    else
      result = Dialog.Execute();
    // The timer's handler refers to done and c, so it must go before they do.
    Timer.reset();
    EXPECT_EQ(done, c.steps.size());
    EXPECT_EQ(ShownForm(), nullptr);
    EXPECT_EQ(result, c.outcome == Connected);
    EXPECT_EQ(Conn->Connected(), c.outcome == Connected);
    std::vector<std::string> values{Conn->Username(), Conn->Password(), Conn->Server()};
    // ConnectButtonClick writes the entered values before it connects and never puts the old ones
    // back, so after a failed attempt this checks that they are restored outside the form.
    if (c.outcome == Connected)
      EXPECT_EQ(values, (std::vector<std::string>{"ADAMS", "TIGER", "SRV2"}));
    else
      EXPECT_EQ(values, (std::vector<std::string>{"SCOTT", "TIGER", "DEMO"}));
    // The last allowed failure is raised instead of shown: two wrong passwords with a RetryCount
    // of 2 give one box.
    EXPECT_EQ(Boxes.Boxes.size(), c.errorBoxes);
    if (!Boxes.Boxes.empty()) {
      EXPECT_NE(Boxes.Boxes[0].Text.find("ADAMS"), std::string::npos) << Boxes.Boxes[0].Text;
    }
  }
}
