// Puts the Cyrillic letters (small, and capital with Shift) on key codes that the display's
// keyboard map leaves empty or gives to vendor keys (media keys and the like), so that xdotool types them without
// changing the map for each letter: a program reads the changed map only when it handles the key, by which time xdotool
// may have changed it back, and the letter is lost. Usage: e2e_cyrillic_keys
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <vector>

namespace {
// The keysyms of vendor keys (XF86...): volume, mail, web and the like, typed by no walk.
bool IsVendorKey(KeySym sym) { return (sym & 0xFFFF0000) == 0x10080000; }
}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    // The small letters and, 0x20 above each, its capital; ё and Ё apart.
    std::vector<KeySym> letters{XK_Cyrillic_io};
    for (KeySym small = XK_Cyrillic_yu; small <= XK_Cyrillic_hardsign; ++small) letters.push_back(small);

    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display, minCode, maxCode - minCode + 1, &perCode);
    std::size_t placed = 0;
    for (int code = minCode; code <= maxCode && placed < letters.size(); ++code) {
        const KeySym* syms = map + (code - minCode) * perCode;
        bool spare = true;
        for (int i = 0; i < perCode; ++i) spare = spare && (syms[i] == NoSymbol || IsVendorKey(syms[i]));
        if (!spare) continue;
        const KeySym small = letters[placed++];
        KeySym pair[2] = {small, small == XK_Cyrillic_io ? XK_Cyrillic_IO : small + 0x20};
        XChangeKeyboardMapping(display, code, 2, pair, 1);
    }
    XFree(map);
    XCloseDisplay(display);  // flushes the requests
    if (placed < letters.size()) {
        std::fprintf(stderr, "only %zu of %zu letters found a free key code\n", placed, letters.size());
        return 1;
    }
    return 0;
}
