#pragma once
// Particle declarations: every particle system of the game, by id, as one
// image of fixed 384-byte records sorted by id, which particle systems search
// when they load a declaration. The image is the dump
// properties/particles.bindump mapped in place through the game pack (checked
// first: a dump of another format version is shown in a message box and
// leaves no declarations; a damaged one is logged and the XML used instead),
// or it is built
// at start-up from the XML read straight from disk: properties/particle.xml,
// or when that file is missing every properties/particles/*.xml. Dump mode
// writes a built image out as the dump. Logs on channel "particle". Main
// thread only.
//
// Image layout (little-endian; the dump file is exactly the image, though a
// dump may carry up to 383 trailing bytes):
//   offset   size    field
//   0        4       magic 0x01524150: the bytes "PAR" and the format version 1
//   4        4       record count n
//   8        384 n   CParticleSystem::ParticleStaticParams records, ids ascending
//                    in RawCompare order (bytes as unsigned)
#include "zu/graphics/ParticleSystem.h"
#include "zu/misc/DumpAdoption.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zu::graphics {

class CParticlesLoader
{
public:
    typedef CParticleSystem::ParticleStaticParams ParticleStaticParams;
    typedef CParticleSystem::Id Id;

    // The bytes "PAR" followed by the format version, as a little-endian word.
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr uint32_t kMagic = 0x00524150 | (kFormatVersion << 24);
    static constexpr size_t kHeaderSize = 8;
    // Attribute values are read through a buffer of this size, terminator
    // included: a declaration with a longer value is refused.
    static constexpr size_t kValueBufferSize = 256;

    CParticlesLoader();
    // Frees a built image or releases a mapped dump.
    ~CParticlesLoader();
    CParticlesLoader(const CParticlesLoader&) = delete;
    CParticlesLoader& operator=(const CParticlesLoader&) = delete;

    // Replaces the image: the dump when the game pack has one that checks
    // out, nothing for a dump of another version, else the XML declarations.
    // Always true.
    bool LoadParticles();
    // Appends the declarations of one XML file of the disk to out; false
    // when the file cannot be read.
    bool LoadParticlesFromXML(const wchar_t* path, std::vector<ParticleStaticParams>& out) const;
    // The record of that id inside the image; null when there is none or no image.
    const ParticleStaticParams* Find(const Id& id) const;
    // Writes an image built from the XML to properties/particles.bindump of
    // the working directory. False for a mapped dump, and with a log line
    // when the file cannot be written.
    bool WriteBinaryDump() const;

    // The image (null without one), its size in bytes, and whether it was
    // built from the XML rather than taken from the dump.
    const void* GetImage() const { return m_Image; }
    uint32_t GetSize() const { return m_Size; }
    bool IsBuilt() const { return m_Built; }
    uint32_t GetCount() const;
    const ParticleStaticParams* GetRecords() const;

    // Null when size bytes at data (4-byte aligned) form an image whose
    // records can be read in place without leaving it; otherwise what is
    // wrong with it. Ids whose hash is not stored ("not computed") pass.
    static const char* FindDumpFault(const void* data, size_t size);
    static bool IsValidDump(const void* data, size_t size) { return FindDumpFault(data, size) == nullptr; }

private:
    void Release();
    // Takes a mapped dump as the image when it checks out, else releases it.
    zu::misc::DumpUse AdoptDump(const void* mapping, unsigned long size);
    void BuildImage(const std::vector<ParticleStaticParams>& records);
    uint8_t* AllocateOwned(size_t size);

    const uint8_t* m_Image;
    uint32_t m_Size;
    bool m_Built;
    // The image when it is not a mapping: built from XML or copied from a dump.
    std::vector<std::max_align_t> m_Owned;
};

// The one loader of the game, made empty on first use and never destroyed.
class g_ParticlesLoader
{
public:
    static CParticlesLoader* Instance();
};

} // namespace zu::graphics
