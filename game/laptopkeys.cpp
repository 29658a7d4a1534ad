/*
 * Looks a typed character up in the table for the board or the list and returns the special key it
 * stands for.
 */
#include "game/laptopkeys.h"

#include <string_view>

#include "platform/cp866.h"

namespace {

struct Alias {
  std::string_view characters;  // CP866
  KeyCode key;
};

constexpr Alias BoardAliases[] = {
    {" ", KeyInsert},      {"\b", KeyDelete},    {"qQйЙ"_866, KeyHome},
    {"eEуУ"_866, KeyPgUp}, {"fFаА"_866, KeyEnd}, {"hHрР"_866, KeyF2},
};

constexpr Alias ListAliases[] = {
    {" ", KeyEnter},
    {"wWцЦ"_866, KeyUp},
    {"sSыЫ"_866, KeyDown},
};

template <size_t N>
KeyCode Translate(const Alias (&aliases)[N], KeyCode key) {
  // Without this, the cast to char below would cut a code such as 288 down to 32 and match Space.
  if (key > 255) return key;
  for (const Alias& a : aliases)
    if (a.characters.find(char(key)) != std::string_view::npos) return a.key;
  return key;
}

}  // namespace

KeyCode BoardKey(KeyCode key) { return Translate(BoardAliases, key); }
KeyCode ListKey(KeyCode key) { return Translate(ListAliases, key); }
