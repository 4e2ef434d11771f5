// Writes the Ogg Vorbis fixtures of the audio library's tests:
// sine-441-882.ogg, half a second of 44.1 kHz stereo, a 441 Hz sine on the
// left and an 882 Hz sine on the right, both at amplitude 0.5; and, with
// "empty", no-samples.ogg, a whole stream of the same format that holds no
// sample at all.
//
// Not part of the build (tests/data is skipped); to make the files again:
//   g++ -O2 MakeVorbisFixture.cpp -o /tmp/make-fixture $(pkg-config --cflags --libs vorbisenc vorbis ogg)
//   /tmp/make-fixture sine-441-882.ogg
//   /tmp/make-fixture no-samples.ogg empty
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 2;
constexpr double kPi = 3.14159265358979323846;

void WritePage(const ogg_page& page, FILE* out)
{
    std::fwrite(page.header, 1, size_t(page.header_len), out);
    std::fwrite(page.body, 1, size_t(page.body_len), out);
}

} // namespace

int main(int argc, char** argv)
{
    const bool empty = argc == 3 && std::string(argv[2]) == "empty";
    if (argc != 2 && !empty) {
        std::fprintf(stderr, "usage: %s out.ogg [empty]\n", argv[0]);
        return 2;
    }
    const int frames = empty ? 0 : kFrames;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, kRate, 0.3f) != 0)
        return 1;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // fixed serial: the same bytes every run

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        WritePage(page, out);

    float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        buffer[0][i] = float(0.5 * std::sin(2 * kPi * 441 * t + 0.3));
        buffer[1][i] = float(0.5 * std::sin(2 * kPi * 882 * t + 0.3));
    }
    if (frames != 0)
        vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);

    bool ended = false;
    while (!ended && vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                WritePage(page, out);
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        WritePage(page, out);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(out) == 0 ? 0 : 1;
}
