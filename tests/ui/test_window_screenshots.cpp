// Writes pictures of the toolkit's windows as the program shows them: a confirmation
// box over the tiled background, and the registration form with three input fields.
// Usage: toolkit_screenshots DIR
#include <cstdio>
#include <string>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/headless/headless.h"
#include "tests/ui/test_window_support.h"
#include "ui/boxes.h"
#include "ui/image.h"
#include "ui/inputfield.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

void TiledBackground() {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 5; ++k) DrawImage(int16_t(160 * i), int16_t(96 * k), BACKGRND, 255);
}

void Type(InputFieldRecord& field, std::string_view text) {
  for (char c : text) {
    KeyCode key = uint8_t(c);
    EditInputField(field, key);
  }
}

InputFieldRecord& Field(int index) {
  ControlNode* node = CurrentWindow->focus;
  for (int i = 0; i < index; ++i) node = node->next;
  return *static_cast<InputFieldRecord*>(node->control);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  if (driver < 0) return 1;
  ShowProgramPalette();
  SetColourScheme(ProgramColourScheme);
  SetFont(Font8x14, 14);
  SetWindowPicture(255, ImagePointer(BTNCLOSE));

  // The question, photographed while it waits for its key.
  TiledBackground();
  bool saved = false;
  OnKeyRead([&] { saved = saved || HeadlessSavePng(dir + "/confirmbox.png"); });
  HeadlessQueueKeys({KeyEnter});
  ConfirmBox("\x03Вы хотите вернуться в главное меню ?"_866, nullptr, nullptr, "\x03Да"_866,
             "\x03Нет"_866);
  OnKeyRead(nullptr);

  // The registration form, with a name typed and the password being typed.
  TiledBackground();
  OpenWindow(160, 140, 320, 200, "Новый игрок"_866);
  std::string name, password, confirmation;
  AddInputField(112, 45, name, 12, 12, 72, 28, "Здесь введите свое имя"_866, false, '*');
  AddInputField(120, 85, password, 10, 10, 84, 68, "Здесь - свой пароль"_866, true, '*');
  AddInputField(120, 125, confirmation, 10, 10, 12, 108,
                "А здесь еще раз пароль - для проверки"_866, true, '*');
  AddButton(40, 160, 100, 16, nullptr, "\x03Вперед !"_866, 0, true);
  AddButton(180, 160, 100, 16, nullptr, "\x03Назад..."_866, 1, false);
  Type(Field(0), "Ирина"_866);
  DrawInputField(Field(0), false, false);
  CurrentWindow->focus = CurrentWindow->focus->next;
  Type(Field(0), "pentam");
  DrawInputField(Field(0), true, false);
  const bool formSaved = HeadlessSavePng(dir + "/form.png");
  CloseWindow();
  CloseGraph();
  return saved && formSaved ? 0 : 1;
}
