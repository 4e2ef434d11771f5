/*
 * Turns a record type number into a newly allocated object by searching a small constant table,
 * whose rows pair a type with a captureless lambda. Nothing here keeps the pointer, so the caller
 * owns the object.
 */
#include "zu/misc/animation/ClipObjectKinds.h"

#include "zu/misc/animation/ClipViewObject.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/animation/ImageObject.h"
#include "zu/misc/animation/ParticleObject.h"
#include "zu/misc/animation/TextObject.h"

namespace zu::misc::anim {

namespace {

struct ObjectKind
{
    int32_t type;
    CClipObject* (*create)();
};

// Paths are not here: clips keep them apart and build them first.
const ObjectKind kObjectKinds[] = {
    {CClipsLoader::ObjectTypeImage, []() -> CClipObject* { return new CImageObject(""); }},
    {CClipsLoader::ObjectTypeParticle, []() -> CClipObject* { return new CParticleObject(""); }},
    {CClipsLoader::ObjectTypeClip, []() -> CClipObject* { return new CClipViewObject(); }},
    {CClipsLoader::ObjectTypeText, []() -> CClipObject* { return new CTextObject(); }},
};

} // namespace

CClipObject* CreateClipObject(int32_t type)
{
    for (const ObjectKind& kind : kObjectKinds)
        if (kind.type == type)
            return kind.create();
    // A type without a row, a path's included, ends here, so test the result before calling Load
    // on it.
    return nullptr;
}

} // namespace zu::misc::anim
