// escape-literals SOURCE OUTPUT: writes SOURCE with its ordinary literals as code page 932
// escapes. A #line at the top keeps the compiler's messages and __FILE__ on SOURCE.
#include "tools/literals/literal_escaper.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: escape-literals SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "escape-literals: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    literals::EscapeResult result = literals::escapeLiterals(source);
    if (!result.error.empty()) {
        std::cerr << argv[1] << ": " << result.error << "\n";
        return 1;
    }
    std::string name = argv[1];
    std::string quotedName;
    for (char c : name) {
        if (c == '"' || c == '\\')
            quotedName += '\\';
        quotedName += c;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << "#line 1 \"" << quotedName << "\"\n" << result.source;
    output.close();
    if (!output) {
        std::cerr << "escape-literals: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
