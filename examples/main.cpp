// An example client. It uses nothing but COM and the public headers.
#include "commands.h"

#include <cstdio>
#include <cwchar>
#include <span>

namespace {

constexpr char kUsage[] = R"(usage: zdclient list [FAMILY]
       zdclient grab SOURCE [--frames N] [--output FILE.bmp]
       zdclient relay SOURCE RENDERER [--frames N] [--check SOURCE]

  list    shows the devices, lines and formats of each class
  grab    captures N frames (default 50) and saves the last picture (default frame.bmp)
  relay   plays what the source captures, and shows the renderer's statistics; with --check it
          captures the output again and fails unless it comes back as it was sent

A source or renderer is FAMILY[:DEVICE], followed by any number of PROPERTY=VALUE.
The families are decklink, aja, directshow and streaming; DEVICE is a number from the list.

  zdclient grab decklink:1 line-in=hdmi --frames 100
)";

// Accepts a decimal number from `lowest` up. The check of *end refuses trailing text such as 12x,
// and empty text needs its own check because wcstol then stops right at the terminator. Numbers
// too large are clamped to LONG_MAX, which fits an int on Windows.
int Number(const std::wstring& text, int lowest) {
  wchar_t* end = nullptr;
  const long number = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end || number < lowest)
    throw Failure{L"'" + text + L"' is not a valid number"};
  return number;
}

// The words not yet used. Each Take method removes what it reads from the front, so the order of
// the calls defines the order of the words on the command line.
class Arguments {
 public:
  explicit Arguments(std::span<wchar_t*> words) : words_(words) {}

  bool Done() const { return words_.empty(); }

  std::wstring Take(const std::wstring& what) {
    if (Done()) throw Failure{what + L" is missing; see --help"};
    std::wstring word = words_.front();
    words_ = words_.subspan(1);
    return word;
  }

  // From "decklink:1 line-in=hdmi --frames 100" this takes family decklink, device 1 and one
  // property, and stops at --frames because that word has no equals sign.
  Endpoint TakeEndpoint(const std::wstring& what) {
    const std::wstring word = Take(what);
    const size_t colon = word.find(L':');
    // Without a colon the position is npos, and substr then takes the whole word.
    Endpoint endpoint{.family = word.substr(0, colon)};
    if (colon != word.npos) endpoint.device = Number(word.substr(colon + 1), 0);
    while (!Done() && std::wcschr(words_.front(), L'=')) {
      const std::wstring pair = Take(L"a property");
      // Splits at the first equals sign, so a value may contain more of them.
      const size_t equals = pair.find(L'=');
      endpoint.properties.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return endpoint;
  }

  // Uses up all remaining words. When an option is repeated, the later value replaces the earlier
  // one.
  Options TakeOptions() {
    Options options;
    while (!Done()) {
      const std::wstring option = Take(L"an option");
      if (option == L"--frames") {
        options.frames = Number(Take(L"the number of frames"), 1);
      } else if (option == L"--output") {
        options.picturePath = Take(L"the file name");
      } else if (option == L"--check") {
        options.returnFeed = TakeEndpoint(L"the source to check with");
      } else {
        throw Failure{L"there is no option " + option + L"; see --help"};
      }
    }
    return options;
  }

 private:
  std::span<wchar_t*> words_;
};

void Run(Arguments arguments) {
  const std::wstring command = arguments.Take(L"a command");
  if (command == L"--help") {
    std::fputs(kUsage, stdout);
  } else if (command == L"list") {
    List(arguments.Done() ? L"" : arguments.Take(L"the family"));
  } else if (command == L"grab") {
    const Endpoint source = arguments.TakeEndpoint(L"the source");
    Grab(source, arguments.TakeOptions());
  } else if (command == L"relay") {
    // The endpoints are taken in separate statements because each call consumes words, and C++
    // leaves the order in which function arguments are evaluated open.
    const Endpoint source = arguments.TakeEndpoint(L"the source");
    const Endpoint renderer = arguments.TakeEndpoint(L"the renderer");
    Relay(source, renderer, arguments.TakeOptions());
  } else {
    throw Failure{L"there is no command " + command + L"; see --help"};
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int status = 0;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  try {
    // Skips the program name. Whatever Run holds in local variables is released before
    // CoUninitialize, also when a Failure is thrown.
    Run(Arguments({argv + 1, argv + argc}));
  } catch (const Failure& failure) {
    std::fprintf(stderr, "zdclient: %ls\n", failure.message.c_str());
    status = 1;
  }
  CoUninitialize();
  return status;
}
