/*
 * Gathers what is drawn in one frame into a single heap context and writes it out as a text
 * report. Begin makes the context, the hooks fill it, and Finish takes it away and prints it;
 * between snapshots the hooks find a null pointer and return. The texture hook chooses the surface
 * row and the vertex hook charges its batch to that row, so the order of hook calls decides which
 * surface a batch counts for. Rows hold plain surface pointers that are read again for the report,
 * so the surfaces must live until then.
 */
#include "zu/diag/RenderSnapshot.h"

#include "zu/core/TimerBase.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/sys/Files.h"
#include "zu/misc/unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace zu::diag {

HeavyProfileContext* g_Context = nullptr;

namespace {

typedef HeavyProfileContext::SurfaceRow SurfaceRow;

std::wstring WorkingFolder()
{
    return std::wstring();
}

ReportFolderSource g_FolderSource = &WorkingFolder;

// Callers test g_Context first: it is used here without a check.
void AddLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

void AddLogLine(const char* format, ...)
{
    // A line holds at most 255 characters; vsnprintf cuts the rest, so a long surface path may
    // lose its end here while the table prints it whole.
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    g_Context->log.emplace_back(line);
}

float Distance(float x1, float y1, float x2, float y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Heron's formula. Rounding can take the product of a degenerate triangle
// a little below 0, which counts as no area rather than not-a-number.
float TriangleArea(const float x[3], const float y[3])
{
    const float a = Distance(x[0], y[0], x[1], y[1]);
    const float b = Distance(x[1], y[1], x[2], y[2]);
    const float c = Distance(x[2], y[2], x[0], y[0]);
    const float s = (a + b + c) / 2;
    const float product = s * (s - a) * (s - b) * (s - c);
    return product > 0 ? std::sqrt(product) : 0.0f;
}

unsigned Truncate(float value)
{
    return core::detail::TruncateSaturate<unsigned>(value);
}

// The row vertices are counted in: the current surface's, or before the
// first texture change the "no texture" row.
SurfaceRow& CountingRow()
{
    HeavyProfileContext& context = *g_Context;
    // The index never goes back to -1 during a snapshot, so a "no texture" row can only be the
    // first row, and there is at most one.
    if (context.currentIndex >= 0)
        return context.surfaces[size_t(context.currentIndex)];
    for (SurfaceRow& row : context.surfaces)
        if (row.unknown)
            return row;
    SurfaceRow row;
    row.unknown = true;
    context.surfaces.push_back(row);
    return context.surfaces.back();
}

// The result is used as a printf format with one unsigned argument, so each header needs exactly
// one %u. Null marks a kind outside the six, and the vertex hook then ignores the batch.
const char* KindHeader(zu::graphics::RenderPrimitives kind)
{
    switch (kind) {
    case zu::graphics::PointList:
        return "push a PointList with %u vertices:";
    case zu::graphics::LineList:
        return "push a LineList with %u vertices:";
    case zu::graphics::LineStrip:
        return "push a LineStrip with %u vertices:";
    case zu::graphics::TriangleList:
        return "push a TriangleList with %u vertices:";
    case zu::graphics::TriangleStrip:
        return "push a TriangleStrip with %u vertices:";
    case zu::graphics::TriangleFan:
        return "push a RenderTriangleFan with %u vertices:";
    }
    return nullptr;
}

void WriteReport(FILE* file, const HeavyProfileContext& context)
{
    std::fprintf(file, "General statistics:\n");
    std::fprintf(file, "Total video memory used to draw this frame: %d bytes\n", int(context.totalVideoMemory));
    std::fprintf(file, "Total texture state changes occurs: %d\n", int(context.totalTextureChanges));
    std::fprintf(file, "Total texture blend state changes occurs: %d\n", int(context.totalBlendChanges));
    std::fprintf(file, "Total triangles drawn: %d\n", int(context.totalTriangles));
    std::fprintf(file, "Total sub-optimal texture changes (non-batching): %d\n", int(context.totalSubOptimalChanges));
    std::fprintf(file, "Total pixels rasterized: %d\n", int(Truncate(context.totalPixels)));
    std::fprintf(file, "Total texels fetched: %d\n\n", int(Truncate(context.totalTexels)));

    std::fprintf(file, "Used surfaces list:\n");
    std::fprintf(file, "# - order of appearance\n");
    std::fprintf(file, "sx - texture dimension, width\n");
    std::fprintf(file, "sy - texture dimension, height\n");
    std::fprintf(file, "vmem - texture size in video memory\n");
    std::fprintf(file, "tc - amount of texture state changes to this texture\n");
    std::fprintf(file, "vp - amount of vertices pushed with this texture\n");
    std::fprintf(file, "pr - total pixels rendered with this texture\n");
    std::fprintf(file, "tf - total texels fetched from this texture\n");
    std::fprintf(file, "bf - total bytes fetched from this texture\n");
    std::fprintf(file, "  #,   sx,   sy,    vmem, tc,     vp,     pr,     tf,      bf, bf/vmem, filename\n");
    for (size_t i = 0; i < context.surfaces.size(); ++i) {
        const SurfaceRow& row = context.surfaces[i];
        int width = 0;
        int height = 0;
        // Bytes fetched are texels times the surface's bytes per texel: 8192 texels from a 64x64
        // surface of 16384 bytes give 8192 * 16384 / 4096 = 32768 bytes and a ratio of 2.00, as if
        // the whole texture had been read twice.
        unsigned bytesFetched = 0;
        float ratio = 0;
        const char* name = row.unknown ? "no texture" : "zero texture";
        if (row.surface != nullptr) {
            width = int(row.surface->GetWidth());
            height = int(row.surface->GetHeight());
            name = row.surface->GetPath().c_str();
            // A surface of no size or no memory fetched nothing worth a ratio.
            if (width > 0 && height > 0)
                bytesFetched = Truncate(row.texels * float(row.videoMemory) / float(width * height));
            if (row.videoMemory != 0)
                ratio = float(bytesFetched) / float(row.videoMemory);
        }
        // Rows are only ever appended, so i + 1 is the same number the render log gives at a
        // texture change.
        std::fprintf(file, "%3d, %4d, %4d, %7d, %2d, %6u, %6u, %6u, %7u, %7.2f, %s\n", int(i + 1), width, height,
                     int(row.videoMemory), int(row.textureChanges), row.vertices, Truncate(row.pixels),
                     Truncate(row.texels), bytesFetched, double(ratio), name);
    }

    std::fprintf(file, "\nRender log:\n");
    for (const std::string& line : context.log)
        std::fprintf(file, "%s\n", line.c_str());
    std::fprintf(file, "End of render log.\n");
}

} // namespace

void SetRenderSnapshotFolderSource(ReportFolderSource source)
{
    g_FolderSource = source != nullptr ? source : &WorkingFolder;
}

std::string RenderSnapshotFileName(std::time_t when)
{
    char text[32] = {};
    if (ctime_r(&when, text) == nullptr)
        return "render_snapshot_at_";
    // Keeps the 24 characters before ctime's newline. A one-digit day is padded with a blank, so
    // the third of December comes out as Dec__3.
    std::string name(text, std::min<size_t>(24, std::char_traits<char>::length(text)));
    for (char& character : name)
        if (character == ' ' || character == ':')
            character = '_';
    return "render_snapshot_at_" + name;
}

void BeginRenderDeviceSnapshot()
{
    // A snapshot still running is dropped without a report.
    delete g_Context;
    g_Context = new HeavyProfileContext();
}

void StateTextureChangeForRenderDevice(zu::graphics::CSurface* surface)
{
    if (g_Context == nullptr)
        return;
    HeavyProfileContext& context = *g_Context;
    int index = -1;
    // The "no texture" row also holds a null surface; the flag keeps it from being taken for
    // texture name 0.
    for (size_t i = 0; i < context.surfaces.size(); ++i)
        if (!context.surfaces[i].unknown && context.surfaces[i].surface == surface)
            index = int(i);
    if (index < 0) {
        SurfaceRow row;
        row.surface = surface;
        row.videoMemory = surface != nullptr ? uint32_t(surface->GetVideoMemory()) : 0;
        context.surfaces.push_back(row);
        context.totalVideoMemory += row.videoMemory;
        index = int(context.surfaces.size() - 1);
    }
    context.currentIndex = index;
    // Taken after push_back, which may move the rows.
    SurfaceRow& row = context.surfaces[size_t(index)];
    // Each bind after a surface's first counts: A, B, A adds one, and so does A, A, since the bind
    // is not compared with the current surface.
    if (++row.textureChanges >= 2)
        ++context.totalSubOptimalChanges;
    if (surface != nullptr)
        AddLogLine("texture change: #%d(%dx%d): %s", index + 1, int(surface->GetWidth()), int(surface->GetHeight()),
                   surface->GetPath().c_str());
    else
        AddLogLine("texture change: #%d(%dx%d): %s", index + 1, 0, 0, "zero texture");
    ++context.totalTextureChanges;
    context.current = surface;
}

void StateBlendModeChangeForRenderDevice(zu::graphics::BlendModes mode)
{
    if (g_Context == nullptr)
        return;
    // A mode outside these three adds no log line but still counts as a change.
    switch (mode) {
    case zu::graphics::BlendNone:
        AddLogLine("blend mode change: BlendNone");
        break;
    case zu::graphics::BlendNormal:
        AddLogLine("blend mode change: BlendNormal");
        break;
    case zu::graphics::BlendAdditive:
        AddLogLine("blend mode change: BlendAdditive");
        break;
    }
    ++g_Context->totalBlendChanges;
}

void StateVertexRenderForRenderDevice(zu::graphics::RenderPrimitives kind, zu::graphics::RENDERVERTEX* vertices,
                                      unsigned long count)
{
    const char* const header = KindHeader(kind);
    // Turned away before anything is counted or logged. An empty batch passes, even with null
    // vertices, and still gets its header line.
    if (g_Context == nullptr || header == nullptr || (vertices == nullptr && count != 0))
        return;
    HeavyProfileContext& context = *g_Context;
    AddLogLine(header, unsigned(count));
    SurfaceRow& row = CountingRow();
    row.vertices += unsigned(count);

    const bool triangles = kind == zu::graphics::TriangleList;
    if (triangles) {
        // Triangle lists alone feed the triangle, pixel and texel totals; other kinds add vertices
        // and log lines. Seven vertices make two triangles, and the seventh is left out of the
        // areas but still counted and logged.
        context.totalTriangles += unsigned(count / 3);
        const zu::graphics::CSurface* const surface = context.currentIndex >= 0 ? context.current : nullptr;
        for (unsigned long first = 0; first + 3 <= count; first += 3) {
            float x[3], y[3], u[3], v[3];
            for (int corner = 0; corner < 3; ++corner) {
                const zu::graphics::RENDERVERTEX& vertex = vertices[first + corner];
                x[corner] = vertex.x;
                y[corner] = vertex.y;
                // u and v stay unset without a surface; the same test below keeps them from being
                // read.
                if (surface != nullptr) {
                    // Scaled to texels, so the same area formula serves: corners (0,0), (1,0) and
                    // (0,1) on a 64x64 surface cover 2048 texels.
                    u[corner] = vertex.u * float(surface->GetWidth());
                    v[corner] = vertex.v * float(surface->GetHeight());
                }
            }
            // The area is that of the triangle as given, with no clipping to the screen.
            const float pixels = TriangleArea(x, y);
            context.totalPixels += pixels;
            row.pixels += pixels;
            if (surface != nullptr) {
                const float texels = TriangleArea(u, v);
                context.totalTexels += texels;
                row.texels += texels;
            }
        }
    }

    for (unsigned long i = 0; i < count; ++i) {
        const zu::graphics::RENDERVERTEX& vertex = vertices[i];
        // Marks the first corner of each triangle or line in a list. Both prefixes are five
        // characters wide, which keeps the columns in line.
        const bool starts = triangles ? i % 3 == 0 : (kind == zu::graphics::LineList && i % 2 == 0);
        // Red is in the low byte here, unlike Color's packed form: 0x80FF4020 logs a=128 r=32 g=64
        // b=255.
        const uint32_t colour = vertex.color;
        AddLogLine("%sx=%6.1f y=%6.1f u=%2.2f v=%2.2f a=%3d r=%3d g=%3d b=%3d", starts ? "    >" : "     ",
                   double(vertex.x), double(vertex.y), double(vertex.u), double(vertex.v), int(colour >> 24),
                   int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    }
}

void FinishRenderDeviceSnapshot()
{
    if (g_Context == nullptr)
        return;
    // Owns the context from here, so each return below frees it; clearing the global ends the
    // snapshot even when no file can be opened.
    const std::unique_ptr<HeavyProfileContext> context(g_Context);
    g_Context = nullptr;
    const std::wstring path =
        zu::misc::AppendPath(g_FolderSource(), zu::misc::ANSIToWString(RenderSnapshotFileName(std::time(nullptr))));
    FILE* const file = path.empty() ? nullptr : zu::ZUfopen(path.c_str(), L"wt");
    if (file == nullptr)
        return;
    WriteReport(file, *context);
    std::fclose(file);
}

} // namespace zu::diag
