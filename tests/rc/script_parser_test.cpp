/*
 * Feeds small scripts to the parser and checks the resources it builds, or the line and message of
 * the error it throws. Helpers wrap a fragment in the least script that holds it: onlyControl puts
 * a statement into a dialog and onlyDialog takes the one dialog out of the result. Tables of cases
 * cover styles, accelerators, expressions and faults, with a trace naming the failing input. Icons
 * are the exception among the results, since parsing records just their source files and leaves
 * the icon list empty.
 */
#include "tools/rc/script_error.h"
#include "tools/rc/script_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace res = platform::res;

namespace {

// Lets a ScriptError escape, so a test that expects a valid script fails if the parser rejects it.
rc::Script parse(const std::string& script) {
    return rc::parseScript(script);
}

// "line: message" of the error a script causes, or "no error".
std::string errorOf(const std::string& script) {
    // A ScriptError carries its line apart from what(), so the two are joined here into one string
    // to compare. Other exceptions pass through and fail the test.
    try {
        rc::parseScript(script);
    } catch (const rc::ScriptError& error) {
        return std::to_string(error.line()) + ": " + error.what();
    }
    return "no error";
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. If the count is wrong
// the failure is recorded, and an empty Dialog is returned so that nothing indexes an empty list.
res::Dialog onlyDialog(const std::string& script) {
    rc::Script parsed = parse(script);
    EXPECT_EQ(parsed.resources.dialogs.size(), 1u);
    return parsed.resources.dialogs.empty() ? res::Dialog{} : parsed.resources.dialogs[0];
}

res::DialogControl onlyControl(const std::string& statement) {
    res::Dialog dialog = onlyDialog("1 DIALOG 0, 0, 10, 10\nBEGIN\n" + statement + "\nEND\n");
    EXPECT_EQ(dialog.controls.size(), 1u);
    return dialog.controls.empty() ? res::DialogControl{} : dialog.controls[0];
}

TEST(ScriptParser, ControlStatementsGiveTheirClassAndDefaultStyles) {
    struct Case {
        const char* statement;
        const char* className;
        DWORD style;
        DWORD exStyle;
    };
    // All the styles start from WS_CHILD | WS_VISIBLE, 0x50000000. The text statements add
    // WS_GROUP (0x20000) and the button ones WS_TABSTOP (0x10000), so DEFPUSHBUTTON with WS_GROUP
    // gives 0x50000000 | 0x10000 | 0x20000 | 1 = 0x50030001. CONTROL adds neither by default.
    // Known class names come out in one spelling, "button" and STATIC as "Button" and "Static",
    // while another quoted name is kept as written.
    const Case cases[] = {
        {R"(LTEXT "a", 1, 0, 0, 5, 5)", "Static", 0x50020000, 0},
        {R"(LTEXT "a", 1, 0, 0, 5, 5, SS_NOPREFIX)", "Static", 0x50020080, 0},
        {R"(CTEXT "a", 1, 0, 0, 5, 5)", "Static", 0x50020001, 0},
        {R"(RTEXT "a", 1, 0, 0, 5, 5)", "Static", 0x50020002, 0},
        {R"(PUSHBUTTON "a", 1, 0, 0, 5, 5)", "Button", 0x50010000, 0},
        {R"(DEFPUSHBUTTON "a", 1, 0, 0, 5, 5, WS_GROUP)", "Button", 0x50030001, 0},
        {R"(ICON 7, 1, 0, 0)", "Static", 0x50000003, 0},
        {R"(ICON 7, 1, 0, 0, 20, 20)", "Static", 0x50000003, 0},
        // NOT clears a bit the statement gives by default; later terms win over earlier ones.
        {R"(LTEXT "a", 1, 0, 0, 5, 5, NOT WS_GROUP)", "Static", 0x50000000, 0},
        {R"(PUSHBUTTON "a", 1, 0, 0, 5, 5, NOT WS_TABSTOP | WS_GROUP)", "Button", 0x50020000, 0},
        {R"(LTEXT "a", 1, 0, 0, 5, 5, NOT WS_GROUP | WS_GROUP)", "Static", 0x50020000, 0},
        {R"(LTEXT "a", 1, 0, 0, 5, 5, WS_GROUP | NOT WS_GROUP)", "Static", 0x50000000, 0},
        {R"(LTEXT "a", 1, 0, 0, 5, 5, 0, WS_EX_STATICEDGE)", "Static", 0x50020000, 0x00020000},
        {R"(CONTROL "a", 1, "button", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 5, 5)", "Button",
         0x50010003, 0},
        {R"(CONTROL "a", 1, STATIC, SS_ICON, 0, 0, 5, 5, WS_EX_CLIENTEDGE)", "Static", 0x50000003,
         0x200},
        {R"(CONTROL "a", 1, "MyClass", 0, 0, 0, 5, 5)", "MyClass", 0x50000000, 0},
    };
    // Each statement is parsed in a dialog of its own, so defaults cannot carry over from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        res::DialogControl control = onlyControl(c.statement);
        EXPECT_EQ(control.className, c.className);
        EXPECT_EQ(control.style, c.style);
        EXPECT_EQ(control.exStyle, c.exStyle);
    }
}

TEST(ScriptParser, ControlsKeepTextIdAndPlacement) {
    // Negative ids and positions are valid, and the height is given in hexadecimal: 0x10 is 16.
    res::DialogControl text = onlyControl(R"(LTEXT "Hi", -1, -3, 4, 50, 0x10)");
    EXPECT_EQ(text.text, "Hi");
    EXPECT_EQ(text.id, -1);
    EXPECT_EQ(text.x, -3);
    EXPECT_EQ(text.y, 4);
    EXPECT_EQ(text.cx, 50);
    EXPECT_EQ(text.cy, 16);

    res::DialogControl icon = onlyControl("ICON 107, 2, 16, 51");
    EXPECT_EQ(icon.text, "107"); // the icon's number, in decimal
    // An ICON statement may leave out its size, which is then stored as 0.
    EXPECT_EQ(icon.cx, 0);

    // A number where CONTROL expects its text is kept as decimal text, as with ICON. IDC_STATIC
    // stands for -1.
    res::DialogControl control =
        onlyControl(R"(CONTROL 108, IDC_STATIC, "Static", SS_ICON, 1, 2, 3, 4)");
    EXPECT_EQ(control.text, "108");
    EXPECT_EQ(control.id, -1);
    EXPECT_EQ(control.cy, 4);
}

TEST(ScriptParser, DialogStyleFollowsStyleCaptionAndFont) {
    struct Case {
        const char* statements;
        DWORD style;
    };
    // The parts are combined with OR. WS_CAPTION is 0x00C00000 and already contains WS_BORDER, so
    // the default 0x80880000 with a caption becomes 0x80C80000. In the last case STYLE has dropped
    // WS_POPUP, leaving 0x00C00000 | 0x00080000 | 0x80 for the named styles and 0x40 for the font.
    const Case cases[] = {
        {"", 0x80880000},               // WS_POPUP | WS_BORDER | WS_SYSMENU
        {"CAPTION \"x\"", 0x80C80000},  // a caption brings its title bar
        {"STYLE WS_POPUP", 0x80000000}, // STYLE replaces the default
        {"STYLE WS_POPUP\nCAPTION \"x\"", 0x80C00000},
        {"FONT 8, \"System\"", 0x80880040}, // DS_SETFONT announces the font
        {"STYLE DS_MODALFRAME | WS_CAPTION | WS_SYSMENU\nFONT 8, \"System\"", 0x00C800C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        // The std::string starts the chain because two C strings cannot be joined with +.
        res::Dialog dialog =
            onlyDialog(std::string("1 DIALOG 0, 0, 10, 10\n") + c.statements + "\nBEGIN\nEND\n");
        EXPECT_EQ(dialog.style, c.style);
    }
}

TEST(ScriptParser, DialogKeepsItsStatements) {
    // DISCARDABLE is accepted and braces stand for BEGIN and END. LANGUAGE comes before the dialog
    // here and so applies to it.
    res::Dialog dialog = onlyDialog(R"(
LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT
103 DIALOG DISCARDABLE 22, 17, 230, 75
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "About"
FONT 9, "Face"
{
    PUSHBUTTON "A", 1, 0, 0, 1, 1
    PUSHBUTTON "B", 2, 0, 0, 1, 1
}
)");
    EXPECT_EQ(dialog.id, 103);
    // A language id is the sublanguage shifted left by 10, with the primary language below it:
    // Japanese 0x11 with SUBLANG_DEFAULT 1 gives 0x400 | 0x11 = 0x411.
    EXPECT_EQ(dialog.language, 0x0411);
    EXPECT_EQ(dialog.exStyle, 0x80u);
    EXPECT_EQ(dialog.x, 22);
    EXPECT_EQ(dialog.y, 17);
    EXPECT_EQ(dialog.cx, 230);
    EXPECT_EQ(dialog.cy, 75);
    EXPECT_EQ(dialog.caption, "About");
    EXPECT_EQ(dialog.fontPoints, 9);
    EXPECT_EQ(dialog.fontFace, "Face");
    // Stops the test on a wrong count, since the lines below index the controls.
    ASSERT_EQ(dialog.controls.size(), 2u);
    EXPECT_EQ(dialog.controls[0].text, "A"); // template order
    EXPECT_EQ(dialog.controls[1].text, "B");
}

TEST(ScriptParser, LanguageDefaultsToUsEnglishAndAppliesToLaterResources) {
    // A LANGUAGE between resources stays in force for those after it, but one inside a dialog's
    // header holds for that dialog alone: dialog 3 is neutral, and dialog 4 is Japanese again.
    rc::Script script = parse(R"(
1 DIALOG 0, 0, 1, 1 BEGIN END
LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT
2 DIALOG 0, 0, 1, 1 BEGIN END
3 DIALOG 0, 0, 1, 1 LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL BEGIN END
4 DIALOG 0, 0, 1, 1 BEGIN END
)");
    ASSERT_EQ(script.resources.dialogs.size(), 4u);
    EXPECT_EQ(script.resources.dialogs[0].language, 0x0409);
    EXPECT_EQ(script.resources.dialogs[1].language, 0x0411);
    EXPECT_EQ(script.resources.dialogs[2].language, 0x0000);
    EXPECT_EQ(script.resources.dialogs[3].language, 0x0411);
}

TEST(ScriptParser, AcceleratorEntries) {
    struct Case {
        const char* entry;
        BYTE flags;
        WORD key;
        WORD command;
    };
    // The flags add up from VIRTKEY 1, NOINVERT 2, SHIFT 4, CONTROL 8 and ALT 0x10, while ASCII
    // adds nothing. F1 with CONTROL and SHIFT is therefore 1 + 8 + 4 = 0x0D, and the entry after
    // it 1 + 2 + 0x10 = 0x13, which also shows that commas between options may be left out. "^C"
    // gives 3 because C is the third letter.
    const Case cases[] = {
        {R"("?", 104, ASCII, ALT)", 0x10, 63, 104},
        {R"("/", 104, ASCII, ALT)", 0x10, 47, 104},
        {R"("a", 5)", 0x00, 'a', 5},          // a character, case kept
        {R"("a", 5, VIRTKEY)", 0x01, 'A', 5}, // a virtual key: the capital
        {R"("^C", 6)", 0x00, 3, 6},           // a control character
        {R"(VK_F1, 7, VIRTKEY, CONTROL, SHIFT)", 0x0D, 0x70, 7},
        {R"(65, 8, VIRTKEY NOINVERT ALT)", 0x13, 65, 8},
        {R"(0x41, 9, ASCII)", 0x00, 0x41, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        rc::Script script = parse(std::string("1 ACCELERATORS\nBEGIN\n") + c.entry + "\nEND\n");
        ASSERT_EQ(script.resources.accelerators.size(), 1u);
        ASSERT_EQ(script.resources.accelerators[0].entries.size(), 1u);
        // A reference into script, which has to live until the checks below are done.
        const res::Accelerator& entry = script.resources.accelerators[0].entries[0];
        EXPECT_EQ(entry.flags, c.flags);
        EXPECT_EQ(entry.key, c.key);
        EXPECT_EQ(entry.command, c.command);
    }
}

TEST(ScriptParser, StringTablesMergeInOrder) {
    rc::Script script = parse(R"(
STRINGTABLE
BEGIN
    1, "one"
    2 "two ""quoted"""
END
STRINGTABLE LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US { 0x10 L"wide\tand\\escaped" }
)");
    const auto& strings = script.resources.strings;
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0].id, 1);
    EXPECT_EQ(strings[0].text, "one");
    EXPECT_EQ(strings[1].text, "two \"quoted\"");
    EXPECT_EQ(strings[2].id, 16);
    EXPECT_EQ(strings[2].text, "wide\tand\\escaped");
}

TEST(ScriptParser, MenuPopupsAndItems) {
    // Labels keep their ampersands, and items stay in the popup that holds them, in script order.
    rc::Script script = parse(R"(
9 MENU
BEGIN
    POPUP "&File" BEGIN MENUITEM "E&xit", 105 END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About", 104
        MENUITEM "&Index", 106
    END
END
)");
    ASSERT_EQ(script.resources.menus.size(), 1u);
    const res::Menu& menu = script.resources.menus[0];
    EXPECT_EQ(menu.id, 9);
    ASSERT_EQ(menu.popups.size(), 2u);
    EXPECT_EQ(menu.popups[0].label, "&File");
    ASSERT_EQ(menu.popups[0].items.size(), 1u);
    EXPECT_EQ(menu.popups[0].items[0].label, "E&xit");
    EXPECT_EQ(menu.popups[0].items[0].command, 105);
    ASSERT_EQ(menu.popups[1].items.size(), 2u);
    EXPECT_EQ(menu.popups[1].items[1].label, "&Index");
    EXPECT_EQ(menu.popups[1].items[1].command, 106);
}

TEST(ScriptParser, IconsNameTheirFilesAsWritten) {
    rc::Script script = parse("107 ICON \"dir\\new.ico\"\n\n108 ICON DISCARDABLE \"b.ico\"\n");
    ASSERT_EQ(script.iconSources.size(), 2u);
    EXPECT_EQ(script.iconSources[0].id, 107);
    // File names take no escapes: a backslash and an n, not a newline.
    EXPECT_EQ(script.iconSources[0].fileName, "dir\\new.ico");
    EXPECT_EQ(script.iconSources[0].line, 1);
    EXPECT_EQ(script.iconSources[1].fileName, "b.ico");
    EXPECT_EQ(script.iconSources[1].line, 3);
    EXPECT_TRUE(script.resources.icons.empty()); // read later, from the include folders
}

TEST(ScriptParser, NumbersAndExpressions) {
    struct Case {
        const char* expression;
        int cy;
    };
    // A leading 0 means octal, so 017 is 1 * 8 + 7 = 15, and a trailing L is ignored. Signs can be
    // stacked and applied to parentheses. SIZE expands to (8 | 32) = 40, and 40 | 1 = 41.
    const Case cases[] = {
        {"12", 12},         {"0x1F", 31}, {"017", 15},  {"12L", 12},      {"-(3)", -3},
        {"(1 | 2) | 4", 7}, {"- -5", 5},  {"SIZE", 40}, {"SIZE | 1", 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // The expression is placed last, as the control's height, so its value can be read back
        // from cy. The #define inside the dialog body is valid because it starts a line.
        res::DialogControl control = onlyControl(
            std::string("#define SIZE (8 | 32)\nLTEXT \"\", 1, 0, 0, 0, ") + c.expression);
        EXPECT_EQ(control.cy, c.cy);
    }
}

TEST(ScriptParser, FaultsNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        // Strings, comments, numbers
        {"STRINGTABLE BEGIN\n1 \"open\nEND", "2: string not closed before the end of the line"},
        {"/* never\nclosed", "1: comment not closed with */"},
        {"1 DIALOG 0, 0, 0x123456789, 1 BEGIN END",
         "1: number 0x123456789 does not fit in 32 bits"},
        {"\n09 ICON \"a\"", "2: malformed number 09"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN\n LTEXT \"a\", 1, 0, 0, 1, 1 @ END", "2: unexpected '@'"},
        // Names and values
        {"\n\n1 DIALOG 0, 0, 1, 1 BEGIN LTEXT \"\", IDC_NOPE, 0, 0, 1, 1 END",
         "3: 'IDC_NOPE' is neither a Win32 constant known here nor a #define"},
        {"0 ICON \"a.ico\"", "1: resource id 0 is out of range 1 to 65535"},
        {"1 DIALOG 0, 0, 40000, 1 BEGIN END",
         "1: dialog width 40000 is out of range -32768 to 32767"},
        {"STRINGTABLE { 70000 \"x\" }", "1: string id 70000 is out of range 0 to 65535"},
        {"1 DIALOG NOT 1, 0, 1, 1 BEGIN END", "1: NOT belongs in a style, not here"},
        {"1 DIALOG 0, 0, 1, 1 STYLE 0x100000000 BEGIN END",
         "1: number 0x100000000 does not fit in 32 bits"},
        {"1 DIALOG 0, 0, 1, "
         "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
         "((((((((((((((((((((((((((((((1",
         "1: expression nested too deeply"},
        // Structure
        {"STRINGTABLE\nBEGIN\n1 \"a\"\n", "4: the STRINGTABLE begun on line 1 has no END"},
        {"1 MENU\nBEGIN\nPOPUP \"a\"\nBEGIN\n", "5: the POPUP begun on line 3 has no END"},
        {"END", "1: END without a BEGIN"},
        {"1 BITMAP \"a.bmp\"", "1: resource type BITMAP is not supported"},
        {"ABOUT DIALOG 0, 0, 1, 1 BEGIN END",
         "1: resource name 'ABOUT' is not a number: only numbered resources are supported"},
        {"1 DIALOG 0, 0, 1, 1\nMENU 5 BEGIN END", "2: MENU in a dialog is not supported"},
        {"1 DIALOG 0, 0, 1, 1\nFONT 8, \"MS Shell Dlg\", 400, 0, 1 BEGIN END",
         "2: FONT weight, italic and character set belong to DIALOGEX, which is not supported"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN\nEDITTEXT 5, 0, 0, 1, 1\nEND",
         "2: control statement EDITTEXT is not supported"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN\nICON \"app\", 5, 0, 0\nEND",
         "2: an ICON control names its icon by number"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN\nLTEXT \"a\" 5, 0, 0, 1, 1\nEND",
         "2: expected ',' after the control's text, found '5'"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN\nCONTROL \"a\", 5, Fancy, 0, 0, 0, 1, 1\nEND",
         "2: unknown window class Fancy; give its name in quotes"},
        {"1 MENU BEGIN MENUITEM \"a\", 1 END",
         "1: a MENUITEM on the menu bar itself is not supported: put it in a POPUP"},
        {"1 MENU BEGIN POPUP \"a\" BEGIN\nPOPUP \"b\" BEGIN END END END",
         "2: nested popups are not supported"},
        {"1 MENU BEGIN POPUP \"a\" BEGIN\nMENUITEM SEPARATOR END END",
         "2: MENUITEM SEPARATOR is not supported"},
        {"1 MENU BEGIN POPUP \"a\" BEGIN\nMENUITEM \"b\", 2, GRAYED END END",
         "2: menu item options (CHECKED, GRAYED, ...) are not supported"},
        // Accelerators
        {"1 ACCELERATORS BEGIN\n\"a\", 1, ASCII, VIRTKEY\nEND",
         "2: an accelerator cannot be both ASCII and VIRTKEY"},
        {"1 ACCELERATORS BEGIN\n\"a\", 1, SHIFT\nEND",
         "2: SHIFT and CONTROL need VIRTKEY: a character accelerator is matched by its character "
         "alone"},
        {"1 ACCELERATORS BEGIN\n\"ab\", 1\nEND",
         "2: an accelerator key must be one single-byte character, or ^ and a letter"},
        {"1 ACCELERATORS BEGIN\n\"^1\", 1\nEND",
         "2: a control-character accelerator must be ^A to ^Z"},
        {"1 ACCELERATORS BEGIN\n\"a\", 1, ALT, SUPER\nEND",
         "2: expected ASCII, VIRTKEY, NOINVERT, ALT, SHIFT or CONTROL, found 'SUPER'"},
        // Version blocks
        {"1 VERSIONINFO\nFILEDATE 0 BEGIN END",
         "2: expected FILEVERSION, PRODUCTVERSION, FILEFLAGSMASK, FILEFLAGS, FILEOS, FILETYPE, "
         "FILESUBTYPE or BEGIN of the VERSIONINFO, found 'FILEDATE'"},
        {"1 VERSIONINFO FILEVERSION 1, 70000 BEGIN END",
         "1: version part 70000 is out of range 0 to 65535"},
        {"1 VERSIONINFO BEGIN\nSTRING \"a\"\nEND",
         "2: expected BLOCK, VALUE or END in the VERSIONINFO, found 'STRING'"},
        {"1 VERSIONINFO BEGIN\nBLOCK \"a\"\nBEGIN\n", "4: the BLOCK begun on line 2 has no END"},
        {"1 VERSIONINFO BEGIN\nVALUE \"a\"\nEND",
         "3: expected ',' after the VALUE's name, found 'END'"},
        {"1 VERSIONINFO BEGIN\nVALUE \"a\", \"b\", 1\nEND",
         "2: a VALUE holds one text, or numbers"},
        {"1 VERSIONINFO BEGIN\nVALUE \"a\", 1, \"b\"\nEND",
         "2: a VALUE holds one text, or numbers"},
        {"1 VERSIONINFO BEGIN\nVALUE \"a\", 65536\nEND",
         "2: VALUE number 65536 is out of range 0 to 65535"},
        {"1 VERSIONINFO BEGIN BLOCK \"1\" BEGIN BLOCK \"2\" BEGIN BLOCK \"3\" BEGIN BLOCK \"4\" "
         "BEGIN "
         "BLOCK \"5\" BEGIN BLOCK \"6\" BEGIN BLOCK \"7\" BEGIN BLOCK \"8\" BEGIN BLOCK \"9\" "
         "BEGIN "
         "BLOCK \"10\" BEGIN BLOCK \"11\" BEGIN BLOCK \"12\" BEGIN BLOCK \"13\" BEGIN "
         "BLOCK \"14\" BEGIN BLOCK \"15\" BEGIN BLOCK \"16\" BEGIN\nBLOCK \"17\" BEGIN",
         "2: BLOCKs nested too deeply"},
        // Duplicates
        {"STRINGTABLE { 1 \"a\" }\nSTRINGTABLE { 1 \"b\" }", "2: string 1 is defined twice"},
        {"1 DIALOG 0, 0, 1, 1 BEGIN END\n1 DIALOG 0, 0, 1, 1 BEGIN END",
         "2: DIALOG 1 is defined twice"},
        {"5 ICON \"a.ico\"\n5 ICON \"b.ico\"", "2: ICON 5 is defined twice"},
        {"5 MENU BEGIN END\n5 MENU BEGIN END", "2: MENU 5 is defined twice"},
        {"1 VERSIONINFO BEGIN END\n1 VERSIONINFO BEGIN END", "2: VERSIONINFO 1 is defined twice"},
        // The preprocessor
        {"\n#if 1", "2: unsupported preprocessor directive #if"},
        {"#include \"resource.h\"",
         "1: only #include <...> of a system header is supported; the Win32 names are built in, "
         "and the script's own numbers belong in the script"},
        {"#define ID(x) x", "1: #define ID(...): macros with parameters are not supported"},
        {"#pragma code_page(1252)", "1: code page 1252 is not supported: use 65001 (UTF-8) or 932"},
        {"#undef", "1: expected a name after #undef"},
        {"#include <windows.h> extra", "1: unexpected text after #include"},
        {"#define A A\n1 DIALOG A, 0, 1, 1 BEGIN END",
         "2: 'A' is neither a Win32 constant known here nor a #define"},
        // Text that code page 932 cannot carry
        {"STRINGTABLE {\n1 \"\xF0\x9F\x98\x80\" }", "2: code page 932 has no character U+1F600"},
        {"STRINGTABLE {\n1 \"\xC3\x28\" }", "2: text is not valid UTF-8 (byte 1 of the string)"},
        {"#pragma code_page(932)\nSTRINGTABLE {\n1 \"\x83\" }",
         "3: broken double-byte character in a code page 932 string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // errorOf returns a std::string, so this compares text and not pointers. "no error"
        // appears here if the parser accepts a script it should refuse.
        EXPECT_EQ(errorOf(c.script), c.error);
    }
}

TEST(ScriptParser, RunawayDefinesStopWithAnError) {
    // Each name doubles the one before: 2^40 tokens unless the expansion is bounded.
    std::string script = "#define N0 1\n";
    // Writing the definitions costs little, since a define stores names unexpanded. N1 would give
    // 2 tokens, N2 4 and N3 8, with the growth starting when a name is used.
    for (int i = 1; i <= 40; ++i)
        script += "#define N" + std::to_string(i) + " N" + std::to_string(i - 1) + " N" +
                  std::to_string(i - 1) + "\n";
    script += "STRINGTABLE { N40 \"x\" }\n";
    EXPECT_EQ(errorOf(script), "42: #define names expand to too many tokens");
}

TEST(ScriptParser, EmptyScriptHasNoResources) {
    // A script without statements is valid: it parses without an error and gives empty lists.
    rc::Script script = parse("// nothing but a comment\n");
    EXPECT_TRUE(script.resources.strings.empty());
    EXPECT_TRUE(script.resources.dialogs.empty());
    EXPECT_TRUE(script.iconSources.empty());
}

} // namespace
