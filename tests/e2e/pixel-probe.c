/* What a player sees of a window, for the road driver (run-road.sh): the
 * colours of points of an X window, read back from the X server.
 *
 *   pixel-probe <window id> X Y [X Y ...]   prints RRGGBB for each point, one a line
 *   pixel-probe <window id> --ppm FILE      writes the whole window as a binary PPM
 *
 * The window id is decimal or 0x hexadecimal (xdotool prints decimal).
 * Exits with 0, 1 when the window cannot be read (gone, unmapped, a point
 * outside it), 2 for bad arguments. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int g_XFailed = 0;

/* A window that vanishes between two requests is an answer, not a crash. */
static int OnXError(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    g_XFailed = 1;
    return 0;
}

static unsigned long ParseUnsigned(const char* text, int* ok)
{
    char* end = NULL;
    unsigned long value = strtoul(text, &end, 0);
    *ok = end != text && *end == '\0';
    return value;
}

/* The channel of a pixel value under a visual's mask, scaled to 0..255. */
static unsigned Channel(unsigned long pixel, unsigned long mask)
{
    unsigned shift = 0;
    unsigned long bits;
    if (mask == 0)
        return 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    bits = mask >> shift;
    return (unsigned)(((pixel & mask) >> shift) * 255 / bits);
}

static void Rgb(XImage* image, int x, int y, unsigned char out[3])
{
    unsigned long pixel = XGetPixel(image, x, y);
    out[0] = (unsigned char)Channel(pixel, image->red_mask);
    out[1] = (unsigned char)Channel(pixel, image->green_mask);
    out[2] = (unsigned char)Channel(pixel, image->blue_mask);
}

int main(int argc, char** argv)
{
    Display* display;
    Window window;
    XWindowAttributes attributes;
    XImage* image;
    int ok = 0;
    int status = 0;
    int i;

    if (argc < 4 || (argc % 2 != 0)) {
        fprintf(stderr, "usage: pixel-probe <window id> X Y [X Y ...] | <window id> --ppm FILE\n");
        return 2;
    }
    window = (Window)ParseUnsigned(argv[1], &ok);
    if (!ok) {
        fprintf(stderr, "pixel-probe: bad window id '%s'\n", argv[1]);
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "pixel-probe: no X display\n");
        return 1;
    }
    XSetErrorHandler(OnXError);
    if (!XGetWindowAttributes(display, window, &attributes) || g_XFailed || attributes.map_state != IsViewable) {
        fprintf(stderr, "pixel-probe: window %s is not viewable\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes,
                      ZPixmap);
    XSync(display, False);
    if (image == NULL || g_XFailed) {
        fprintf(stderr, "pixel-probe: window %s cannot be read\n", argv[1]);
        if (image != NULL)
            XDestroyImage(image);
        XCloseDisplay(display);
        return 1;
    }

    if (argc == 4 && strcmp(argv[2], "--ppm") == 0) {
        FILE* file = fopen(argv[3], "wb");
        int x, y;
        if (file == NULL) {
            fprintf(stderr, "pixel-probe: cannot write %s\n", argv[3]);
            status = 1;
        } else {
            fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
            for (y = 0; y < attributes.height; ++y)
                for (x = 0; x < attributes.width; ++x) {
                    unsigned char rgb[3];
                    Rgb(image, x, y, rgb);
                    fwrite(rgb, 1, 3, file);
                }
            if (fclose(file) != 0)
                status = 1;
        }
    } else {
        for (i = 2; i + 1 < argc; i += 2) {
            int okX = 0, okY = 0;
            long x = (long)ParseUnsigned(argv[i], &okX);
            long y = (long)ParseUnsigned(argv[i + 1], &okY);
            unsigned char rgb[3];
            /* strtoul takes a sign: "-1" comes back as -1 here. */
            if (!okX || !okY || x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) {
                fprintf(stderr, "pixel-probe: point (%s, %s) is outside the window (%d x %d)\n", argv[i],
                        argv[i + 1], attributes.width, attributes.height);
                status = 1;
                break;
            }
            Rgb(image, (int)x, (int)y, rgb);
            printf("%02X%02X%02X\n", rgb[0], rgb[1], rgb[2]);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
