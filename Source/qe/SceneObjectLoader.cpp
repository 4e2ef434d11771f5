// Building drawn objects from the "object" elements of the quest file and of
// saved levels, by their "type".
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"
#include "zu/core/SettingsGroup.h"

#include <memory>

namespace qe {

CBaseSceneObject* CScene::LoadObject(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!element)
        return nullptr;
    const std::string& type = element->GetValue("type");
    std::unique_ptr<CBaseSceneObject> object;
    if (type == "image")
        object.reset(new CImageObject());
    else if (type == "clip")
        object.reset(new CClipObject());
    if (!object)
        return nullptr;
    object->Load(element, stateMode);
    return object.release();
}

} // namespace qe
