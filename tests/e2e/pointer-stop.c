/* A moment made to last, for the box road (box-road.sh): preloaded into the
 * program (LD_PRELOAD), it stops the program (SIGSTOP) right after the
 * program itself has asked the X server where the pointer is
 * (XQueryPointer), once the file that ZU_STOP_AFTER_POINTER names is there;
 * the file goes as the program stops, so it stops once for each time the
 * file is made. The player's moves made while it is stopped fall between
 * the program's question and what it does with the answer, as they may for
 * a few milliseconds on any run. The libraries' own questions (SDL's) do
 * not stop it. */
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

typedef Bool (*QueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);

/* Whether the code at this address is the program's own: the link map of
 * the program names no file. */
static int IsTheProgramsOwn(void* address)
{
    Dl_info info;
    struct link_map* object = NULL;
    return dladdr1(address, &info, (void**)&object, RTLD_DL_LINKMAP) != 0 && object != NULL &&
           object->l_name != NULL && object->l_name[0] == '\0';
}

Bool XQueryPointer(Display* display, Window window, Window* root, Window* child, int* rootX, int* rootY, int* x,
                   int* y, unsigned int* mask)
{
    static QueryPointer real = NULL;
    if (real == NULL)
        real = (QueryPointer)dlsym(RTLD_NEXT, "XQueryPointer");
    const Bool answer = real(display, window, root, child, rootX, rootY, x, y, mask);
    const char* const armed = getenv("ZU_STOP_AFTER_POINTER");
    if (armed != NULL && IsTheProgramsOwn(__builtin_return_address(0)) && unlink(armed) == 0)
        raise(SIGSTOP);
    return answer;
}
