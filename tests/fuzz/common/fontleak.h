#pragma once

// Qt's fontconfig font engine loses the patterns it asks fontconfig for when it looks for a
// fallback font (a character the chosen font lacks): memory allocated inside fontconfig that
// nothing points at any more. It is not the code under test, and reported as a leak it would
// end a long run at the first new fallback, so leak reports of memory fontconfig allocated are
// left out; every other leak is still reported. Include in one source file of a target only.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
