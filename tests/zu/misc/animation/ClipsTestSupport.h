#pragma once
// A work folder for clip loader tests: the working directory while the test
// runs (clip XML is read from disk, the dump through the game pack's loose
// files), with the log captured.
#include "support/LogCapture.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zu::test {

using zu::misc::anim::CClipsLoader;
using Clip = CClipsLoader::Clip;
using ClipObjectBase = CClipsLoader::ClipObjectBase;

class ClipsFixture : public ::testing::Test
{
protected:
    TempDir m_Dir;
    WorkingDirectory m_WorkingDirectory{m_Dir.Path()};
    LogCapture m_Log;

    // Clip elements into a document of properties/clips.xml.
    void WriteClipsXml(const std::string& clips) const { m_Dir.Write("properties/clips.xml", Document(clips)); }

    static std::string Document(const std::string& clips)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + clips;
    }

    // The clip of id from a loader that loaded the folder's declarations.
    static const Clip* Find(const CClipsLoader& loader, const char* id)
    {
        return loader.FindById(CClipsLoader::Id(id));
    }

    static std::vector<const ClipObjectBase*> Objects(const Clip* clip)
    {
        std::vector<const ClipObjectBase*> objects;
        for (const ClipObjectBase* object = clip ? clip->GetFirstObject() : nullptr; object;
             object = object->GetNext())
            objects.push_back(object);
        return objects;
    }

    static std::string Bytes(const CClipsLoader& loader)
    {
        return std::string(static_cast<const char*>(loader.GetStorage()), loader.GetStorageSize());
    }
};

inline uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

inline void Put32(std::string& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

} // namespace zu::test
