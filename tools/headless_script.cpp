/*
 * Turns a text script into a queue of input for the headless back end. QueueScript reads line by
 * line, ParseLine picks a parser by the first word, and that parser fills one variant item or
 * returns false with a reason. Queuing starts only after the last line has parsed, in script
 * order. Parsing is not free of state: the mouse position carries over from one line to the next,
 * because a wheel line names no place of its own. A stamp is the one item whose work is done here,
 * by a callback that writes its file when the queue reaches it.
 */
#include "tools/headless_script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/video.h"

namespace {

struct KeyName {
  const char* name;
  KeyCode code;
};

// Names match in any letter case. Letters and digits have no entry: a key such as "a" is given by
// its number, 97, or through the type command. Space needs a name because blanks separate the
// words.
constexpr KeyName KeyNames[] = {
    {"Tab", KeyTab},
    {"ShiftTab", KeyShiftTab},
    {"Enter", KeyEnter},
    {"Esc", KeyEsc},
    {"Backspace", KeyBackspace},
    {"Home", KeyHome},
    {"End", KeyEnd},
    {"PgUp", KeyPgUp},
    {"PgDn", KeyPgDn},
    {"Up", KeyUp},
    {"Down", KeyDown},
    {"Left", KeyLeft},
    {"Right", KeyRight},
    {"Ins", KeyInsert},
    {"Del", KeyDelete},
    {"Space", 32},
    {"F1", KeyF1},
};

struct Keys {
  // Repeats are already written out: "Down*3" is stored as three codes.
  std::vector<KeyCode> codes;
  bool oneByOne;  // typed text: each character waits until the one before was read
};
struct Wait {
  int64_t microseconds;
};
struct Shot {
  std::string path;
};
// Year, month, day, hour, minute, second, in the order HeadlessQueueClock takes them.
struct Clock {
  int v[6];
};
struct Hold {
  KeyCode key;
  int64_t microseconds;
};
struct Stamp {
  std::string path;
};
// Mouse or finger events that arrive together.
struct Pointer {
  std::vector<PointerEvent> events;
};
using Item = std::variant<Keys, Wait, Shot, Clock, Hold, Stamp, Pointer>;

// Accepts plain digits only, with no sign or blanks. The limit of nine digits keeps v at 999999999
// or less, which fits even a 32-bit long. On failure value is left untouched, so a default set by
// the caller survives.
bool ParseNumber(std::string_view s, long& value, long lo, long hi) {
  if (s.empty() || s.size() > 9) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  value = v;
  return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because tolower is undefined for negative values, which a plain char can
  // hold for bytes from 0x80 up.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The names are tried before the number; none of them consists of digits, so the two cannot be
// confused.
std::optional<KeyCode> ParseKey(std::string_view word) {
  for (const KeyName& k : KeyNames)
    if (EqualNoCase(word, k.name)) return k.code;
  long v;
  // 0 is no key at all; 256 + scan code tops out at 511.
  if (ParseNumber(word, v, 1, 511)) return KeyCode(v);
  return std::nullopt;
}

// The words are views into s and are valid only as long as the text behind it. An empty or blank
// text gives an empty list.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // Equal only when the text ends in blanks; without the test an empty word would be added.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseKeys(std::string_view rest, Item& item, std::string& why) {
  Keys keys{{}, false};
  std::vector<std::string_view> words = Words(rest);
  if (words.empty()) {
    why = "key needs at least one key";
    return false;
  }
  for (std::string_view w : words) {
    long count = 1;
    // Without a star, find gives npos: the name is the whole word and count stays 1. "Tab*" and
    // "Tab*0" are refused, the first for an empty number, the second by the range.
    size_t star = w.find('*');
    std::string_view name = w.substr(0, star);
    if (star != std::string_view::npos && !ParseNumber(w.substr(star + 1), count, 1, 10000)) {
      why = "bad repeat count in '" + std::string(w) + "'";
      return false;
    }
    std::optional<KeyCode> code = ParseKey(name);
    if (!code) {
      why = "unknown key '" + std::string(name) + "'";
      return false;
    }
    keys.codes.insert(keys.codes.end(), size_t(count), *code);
  }
  item = keys;
  return true;
}

// Takes the text as it stands instead of splitting it into words, so inner, leading and trailing
// blanks are typed too. After "type" one separating blank is removed by ParseLine; a second one
// belongs to the text.
bool ParseType(std::string_view rest, Item& item, std::string& why) {
  Keys keys{{}, true};
  for (size_t i = 0; i < rest.size();) {
    // DecodeUtf8 moves i past the character it reads; the loop has no step of its own. The test
    // for zero or less also refuses a zero character, which is no key.
    int b = cp866::FromCodePoint(cp866::DecodeUtf8(rest, i));
    if (b <= 0) {
      why = "text has a character outside code page 866";
      return false;
    }
    keys.codes.push_back(KeyCode(b));
  }
  if (keys.codes.empty()) {
    why = "type needs a text";
    return false;
  }
  item = keys;
  return true;
}

// Seconds as digits with an optional fraction: "2", "0.5", "1.25".
bool ParseWait(std::string_view rest, Item& item, std::string& why) {
  std::vector<std::string_view> words = Words(rest);
  // Set in advance so that each plain return below reports it. It stays set on success too, but
  // QueueScript reads it only after a failure.
  why = "wait needs a number of seconds";
  if (words.size() != 1) return false;
  std::string_view w = words[0];
  size_t point = w.find('.');
  std::string_view whole = w.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : w.substr(point + 1);
  long seconds = 0;
  if (!ParseNumber(whole, seconds, 0, 9999999)) return false;
  // Refuses "2." and more than six decimals. This has to come before the padding below, where 6 -
  // fraction.size() would otherwise wrap round to a huge count.
  if (point != std::string_view::npos && (fraction.empty() || fraction.size() > 6)) return false;
  long micro = 0;
  // Pads the fraction on the right to microseconds: "1.25" gives "250000", so the item holds 1 *
  // 1000000 + 250000 = 1250000. Without the padding, 0.5 would count as 5 microseconds.
  std::string digits = std::string(fraction) + std::string(6 - fraction.size(), '0');
  if (!fraction.empty() && !ParseNumber(digits, micro, 0, 999999)) return false;
  item = Wait{int64_t(seconds) * 1000000 + micro};
  return true;
}

// A key and how long it is held: "Right 2".
bool ParseHold(std::string_view rest, Item& item, std::string& why) {
  std::vector<std::string_view> words = Words(rest);
  why = "hold needs a key and a number of seconds";
  if (words.size() != 2) return false;
  std::optional<KeyCode> code = ParseKey(words[0]);
  if (!code) {
    why = "unknown key '" + std::string(words[0]) + "'";
    return false;
  }
  Item wait;
  // Seconds follow the rules of the wait command, and on a bad number the message is also the one
  // for wait.
  if (!ParseWait(words[1], wait, why)) return false;
  item = Hold{*code, std::get<Wait>(wait).microseconds};
  return true;
}

// Where the mouse was last put by the script: a wheel turns there.
int16_t MouseX = ScreenWidth / 2, MouseY = ScreenHeight / 2;

// Fills v with count numbers, so v must have room for them. After a failure v may be partly
// written, and the callers then drop it.
bool ParsePoints(std::string_view rest, size_t count, const char* command, int16_t* v,
                 std::string& why) {
  std::vector<std::string_view> words = Words(rest);
  why = std::string(command) + (count == 2 ? " needs X Y" : " needs X1 Y1 X2 Y2") +
        " on the 640 x 480 screen";
  if (words.size() != count) return false;
  for (size_t k = 0; k < count; ++k) {
    long n;
    // Even positions are X and odd ones Y, each with its own upper limit; a point on the screen's
    // far edge is 639 or 479.
    if (!ParseNumber(words[k], n, 0, k % 2 == 0 ? ScreenWidth - 1 : ScreenHeight - 1)) return false;
    v[k] = int16_t(n);
  }
  return true;
}

PointerEvent Event(PointerKind kind, int16_t x, int16_t y, bool touch = false,
                   PointerButton button = PointerButton::None) {
  PointerEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.touch = touch;
  e.button = button;
  return e;
}

// move X Y; click X Y [left|middle|right]; drag X1 Y1 X2 Y2 (left button held); wheel N
// (steps, positive away from the player); tap X Y and tap2 X Y (one finger, two);
// swipe X1 Y1 X2 Y2 (a finger drawn across).
bool ParsePointer(std::string_view command, std::string_view rest, Item& item, std::string& why) {
  Pointer p;
  int16_t v[4];
  using K = PointerKind;
  using B = PointerButton;
  if (command == "wheel") {
    std::vector<std::string_view> words = Words(rest);
    why = "wheel needs a number of steps, -100..-1 or 1..100";
    if (words.size() != 1) return false;
    std::string_view w = words[0];
    // ParseNumber knows no sign, so the minus is cut off here and put back below: "-3" is read as
    // 3 and stored as -3. The range from 1 also refuses zero steps.
    const bool negative = !w.empty() && w[0] == '-';
    long n;
    if (!ParseNumber(negative ? w.substr(1) : w, n, 1, 100)) return false;
    PointerEvent e = Event(K::Wheel, MouseX, MouseY);
    e.wheel = int16_t(negative ? -n : n);
    p.events = {e};
  } else if (command == "move" || command == "tap" || command == "tap2") {
    if (!ParsePoints(rest, 2, std::string(command).c_str(), v, why)) return false;
    if (command == "move") {
      p.events = {Event(K::Move, v[0], v[1])};
      MouseX = v[0], MouseY = v[1];
    } else {
      // A tap with two fingers is passed on as a touch with the right button.
      const B b = command == "tap" ? B::Left : B::Right;
      // A finger has no position before it lands, so no Move comes first, and the remembered mouse
      // position is left alone.
      p.events = {Event(K::Press, v[0], v[1], true, b), Event(K::Release, v[0], v[1], true, b)};
    }
  } else if (command == "click") {
    std::vector<std::string_view> words = Words(rest);
    B b = B::Left;
    if (words.size() == 3) {
      if (words[2] == "left") {
        b = B::Left;
      } else if (words[2] == "middle") {
        b = B::Middle;
      } else if (words[2] == "right") {
        b = B::Right;
      } else {
        why = "click's button is left, middle or right";
        return false;
      }
      // Cuts the button word off so that ParsePoints sees just two words: "10 20 right" becomes
      // "10 20 ". The button is the last word, so the last match is the right one.
      rest = rest.substr(0, rest.rfind(words[2]));
    }
    if (!ParsePoints(rest, 2, "click", v, why)) return false;
    // The mouse is moved to the point before the press, as a real one would be.
    p.events = {Event(K::Move, v[0], v[1]), Event(K::Press, v[0], v[1], false, b),
                Event(K::Release, v[0], v[1], false, b)};
    MouseX = v[0], MouseY = v[1];
  } else {  // drag, swipe
    // Both commands give press, move and release; only the mouse drag has a Move to the start
    // before them and leaves the mouse at its end point for later wheel lines.
    const bool touch = command == "swipe";
    if (!ParsePoints(rest, 4, std::string(command).c_str(), v, why)) return false;
    if (!touch) p.events.push_back(Event(K::Move, v[0], v[1]));
    p.events.push_back(Event(K::Press, v[0], v[1], touch, B::Left));
    p.events.push_back(Event(K::Move, v[2], v[3], touch));
    p.events.push_back(Event(K::Release, v[2], v[3], touch, B::Left));
    if (!touch) MouseX = v[2], MouseY = v[3];
  }
  item = p;
  return true;
}

bool ParseStamp(std::string_view rest, Item& item, std::string& why) {
  std::vector<std::string_view> words = Words(rest);
  if (words.size() != 1) {
    why = "stamp needs one file name";
    return false;
  }
  item = Stamp{std::string(words[0])};
  return true;
}

// Writes the virtual time since the start, in seconds, to the file.
void WriteStamp(const std::string& path, const std::string& where) {
  FILE* f = std::fopen(path.c_str(), "w");
  const int64_t now = SteadyMicroseconds();
  // The zero padding is needed for the decimals to read right: 1005000 microseconds give 1.005000.
  bool ok = f && std::fprintf(f, "%lld.%06lld\n", static_cast<long long>(now / 1000000),
                              static_cast<long long>(now % 1000000)) > 0;
  // Buffered output may fail only when it is flushed on closing, so the result of fclose counts as
  // well.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    // What the program has printed so far goes out ahead of the error message. The exit then ends
    // the whole run, not just the script.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: cannot write %s\n", where.c_str(), path.c_str());
    std::exit(2);
  }
}

bool ParseShot(std::string_view rest, Item& item, std::string& why) {
  std::vector<std::string_view> words = Words(rest);
  if (words.size() != 1) {
    why = "shot needs one file name";
    return false;
  }
  item = Shot{std::string(words[0])};
  return true;
}

bool ParseClock(std::string_view rest, Item& item, std::string& why) {
  std::vector<std::string_view> words = Words(rest);
  why = "clock needs YYYY-MM-DD HH:MM:SS";
  if (words.size() != 2) return false;
  std::string_view d = words[0], t = words[1];
  // The lengths and separators are checked first, so the fixed positions cut out below are within
  // the words.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-' || t.size() != 8 || t[2] != ':' || t[5] != ':')
    return false;
  long y, mo, day, h, mi, s;
  if (!ParseNumber(d.substr(0, 4), y, 1980, 2099) || !ParseNumber(d.substr(5, 2), mo, 1, 12) ||
      !ParseNumber(d.substr(8, 2), day, 1, 31) || !ParseNumber(t.substr(0, 2), h, 0, 23) ||
      !ParseNumber(t.substr(3, 2), mi, 0, 59) || !ParseNumber(t.substr(6, 2), s, 0, 59))
    return false;
  // February has 29 days in the table; the test below refuses the 29th in other than leap years.
  // So 2024-02-29 passes, while 2023-02-29 and 2024-02-30 fail.
  static constexpr int MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (day > MonthDays[mo - 1] || (mo == 2 && day == 29 && !leap)) {
    why = "clock has no such date";
    return false;
  }
  item = Clock{{int(y), int(mo), int(day), int(h), int(mi), int(s)}};
  return true;
}

// One line: empty, a comment, or one item.
bool ParseLine(std::string_view line, std::optional<Item>& item, std::string& why) {
  // getline removes only the line feed, so a script with Windows line ends leaves a carriage
  // return, which would otherwise become part of the last word or of a typed text.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t start = line.find_first_not_of(" \t");
  // Returns true with item still empty, which tells QueueScript that there is nothing to queue.
  if (start == std::string_view::npos || line[start] == '#') return true;
  line.remove_prefix(start);
  size_t end = line.find_first_of(" \t");
  std::string_view command = line.substr(0, end);
  // Removes just one blank after the command. The other parsers skip further blanks through Words,
  // but for type they are text.
  std::string_view rest = end == std::string_view::npos ? "" : line.substr(end + 1);
  Item parsed;
  bool ok;
  if (command == "key")
    ok = ParseKeys(rest, parsed, why);
  else if (command == "type")
    ok = ParseType(rest, parsed, why);
  else if (command == "wait")
    ok = ParseWait(rest, parsed, why);
  else if (command == "shot")
    ok = ParseShot(rest, parsed, why);
  else if (command == "clock")
    ok = ParseClock(rest, parsed, why);
  else if (command == "hold")
    ok = ParseHold(rest, parsed, why);
  else if (command == "stamp")
    ok = ParseStamp(rest, parsed, why);
  else if (command == "move" || command == "click" || command == "drag" || command == "wheel" ||
           command == "tap" || command == "tap2" || command == "swipe")
    ok = ParsePointer(command, rest, parsed, why);
  else {
    why = "unknown command '" + std::string(command) + "'";
    ok = false;
  }
  if (ok) item = parsed;
  return ok;
}

}  // namespace

bool QueueScript(std::istream& in, const std::string& name, std::string& error) {
  std::vector<std::pair<int, Item>> items;
  std::string line;
  // The position outlives a call, so each script starts again from the middle of the screen.
  MouseX = ScreenWidth / 2;
  MouseY = ScreenHeight / 2;
  // Blank and comment lines are counted too, so a message names the line as an editor shows it.
  for (int number = 1; std::getline(in, line); ++number) {
    std::optional<Item> item;
    std::string why;
    if (!ParseLine(line, item, why)) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (item) items.emplace_back(number, std::move(*item));
  }
  // A separate pass after parsing, so that a mistake in the last line leaves the back end's queue
  // untouched.
  for (auto& [number, item] : items) {
    if (auto* k = std::get_if<Keys>(&item)) {
      if (k->oneByOne)
        HeadlessQueueKeys(k->codes);
      else
        HeadlessQueueBurst(k->codes);
    } else if (auto* w = std::get_if<Wait>(&item)) {
      HeadlessQueueWait(w->microseconds);
    } else if (auto* s = std::get_if<Shot>(&item)) {
      HeadlessQueueShot(s->path, name + ":" + std::to_string(number));
    } else if (auto* c = std::get_if<Clock>(&item)) {
      HeadlessQueueClock(c->v[0], c->v[1], c->v[2], c->v[3], c->v[4], c->v[5]);
    } else if (auto* h = std::get_if<Hold>(&item)) {
      HeadlessQueueHold(h->key, h->microseconds);
    } else if (auto* q = std::get_if<Pointer>(&item)) {
      HeadlessQueuePointer(q->events);
    } else if (auto* t = std::get_if<Stamp>(&item)) {
      // Path and place are copied into the callback, since it runs after this function has
      // returned and its items are gone.
      HeadlessQueueCall([path = t->path, where = name + ":" + std::to_string(number)] {
        WriteStamp(path, where);
      });
    }
  }
  return true;
}
