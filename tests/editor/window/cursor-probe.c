/* Prints the pointer's cursor on the X display as the server shows it (XFixes):
 * "cursor WIDTHxHEIGHT hot X,Y". Screenshots do not hold the cursor; the road drivers read its
 * shape with this. Exit status 1 when the display or the extension is missing. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) {
        fprintf(stderr, "no XFixes\n");
        XCloseDisplay(display);
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        fprintf(stderr, "no cursor image\n");
        XCloseDisplay(display);
        return 1;
    }
    printf("cursor %ux%u hot %u,%u\n", (unsigned)image->width, (unsigned)image->height, (unsigned)image->xhot,
           (unsigned)image->yhot);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
