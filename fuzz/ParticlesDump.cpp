// Feeds arbitrary bytes to the particle declarations, twice:
// - as the dump properties/particles.bindump, checked in a heap block of
//   exactly its size (the address sanitizer sees any read past its end), then
//   loaded the way the game does (through the game pack's loose-file fallback);
// - as properties/particle.xml, built into an image.
//
// Checks: the loader uses a dump exactly when the check accepts it, and then
// every id in its image carries a hash (a search never writes into it); a
// lookup finds nothing or a record of the id it was asked for; what the XML
// builds passes the dump check, is written as the dump and loads again as the
// same bytes. Every declaration is then run as a particle system for a few
// steps, so that numbers no editor would write (infinities, not-a-number,
// huge counts and lives) go through the emission and motion arithmetic under
// the undefined-behaviour sanitizer, and the particle limit holds.
#include "FuzzWorkFolder.h"
#include "zu/diag/Message.h"
#include "zu/graphics/ParticleSystem.h"
#include "zu/graphics/ParticlesLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zu::fuzz;
using zu::graphics::CParticleSystem;
using zu::graphics::CParticlesLoader;
using zu::graphics::g_ParticlesLoader;

constexpr char kDump[] = "properties/particles.bindump";
constexpr char kXml[] = "properties/particle.xml";
// Declarations run as systems per input, at most: enough to reach every
// field, few enough to keep an input fast.
constexpr uint32_t kSystemsRun = 4;

unsigned long g_Checksum = 0;

std::string ImageBytes(const CParticlesLoader& loader)
{
    return std::string(static_cast<const char*>(loader.GetImage()), loader.GetSize());
}

void CheckLookups(const CParticlesLoader& loader)
{
    for (uint32_t i = 0; i < loader.GetCount(); ++i) {
        const CParticleSystem::Id id(loader.GetRecords()[i].id.c_str());
        Require(loader.GetRecords()[i].id.m_Hash != 0);
        const CParticleSystem::ParticleStaticParams* found = loader.Find(id);
        Require(found == nullptr || found->id == id);
        g_Checksum += std::strlen(loader.GetRecords()[i].textureId.c_str());
    }
}

// A few steps of each declaration's system, moved about on the way.
void RunSystems(const CParticlesLoader& loader)
{
    for (uint32_t i = 0; i < loader.GetCount() && i < kSystemsRun; ++i) {
        CParticleSystem system(nullptr);
        const CParticleSystem::Id id(loader.GetRecords()[i].id.c_str());
        if (!system.LoadById(id))
            continue;
        const int limit = system.GetParams().maxLifeParticles;
        Require(limit >= 0 && limit <= CParticleSystem::kMaxParticlesLimit);
        system.SetLocation(system.GetLocation());
        for (unsigned step : {1u, 16u, 100u, 1000u}) {
            system.DoUpdate(step);
            system.SetLocation(system.GetLocation().x + 3, system.GetLocation().y - 2);
            Require(system.GetLifeParticlesCount() <= unsigned(limit));
        }
        system.MoveTime(200, 40);
        system.SetEmission(system.GetEmission() * 2);
        system.DoUpdate(50);
        Require(system.GetLifeParticlesCount() <= unsigned(CParticleSystem::kMaxParticlesLimit));
        g_Checksum += system.IsDead() ? 1 : 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "particles");
    zu::diag::message::Supress(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The dump check on exactly the input's bytes, aligned as a mapping is.
    const std::unique_ptr<unsigned char[]> block = CopyOfInput(data, size);
    const bool accepted = CParticlesLoader::IsValidDump(block.get(), size);

    InWorkFolder inside;
    CParticlesLoader& loader = *g_ParticlesLoader::Instance();
    // As the dump, with no XML behind it.
    std::remove(kXml);
    WriteFile(kDump, data, size);
    Require(loader.LoadParticles());
    // An empty file cannot be mapped, so it counts as no dump at all.
    uint32_t magic = 0;
    if (size >= sizeof(magic))
        std::memcpy(&magic, data, sizeof(magic));
    if (size != 0 && magic != CParticlesLoader::kMagic) {
        // Another version: no declarations, and no XML in their place.
        Require(loader.GetImage() == nullptr && !loader.IsBuilt());
    } else {
        Require(loader.IsBuilt() == !accepted);
        CheckLookups(loader);
        RunSystems(loader);
    }

    // As the XML.
    std::remove(kDump);
    WriteFile(kXml, data, size);
    Require(loader.LoadParticles() && loader.IsBuilt());
    Require(CParticlesLoader::IsValidDump(loader.GetImage(), loader.GetSize()));
    CheckLookups(loader);
    RunSystems(loader);
    Require(loader.WriteBinaryDump());
    const std::string built = ImageBytes(loader);
    Require(loader.LoadParticles() && !loader.IsBuilt());
    Require(ImageBytes(loader) == built);
    return 0;
}
