// The filter entry point makes and deletes its own application object for each About and Start,
// as it does in the editor; Qt's offscreen platform plug-in never frees the screen objects it
// makes with each one. LeakSanitizer ignores exactly the allocations made under that plug-in.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}
#endif
