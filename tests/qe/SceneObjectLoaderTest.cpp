// Building drawn objects from "object" elements by their type.
#include "QuestTestSupport.h"
#include "qe/ImageObject.h"
#include "qe/Scene.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

namespace qe {
namespace {

using qe::test::ParsedXml;

class SceneObjectLoaderTest : public qe::test::TexturedTest
{
};

TEST_F(SceneObjectLoaderTest, AnImageElementGivesALoadedImage)
{
    const ParsedXml xml("<object id='vase' type='image' image_id='half' offset='3 4' size='8 4'/>");
    const boost::intrusive_ptr<CBaseSceneObject> object(CScene::LoadObject(xml.Element(), false));
    const CImageObject* const image = dynamic_cast<const CImageObject*>(object.get());
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->GetId().c_str(), "vase");
    EXPECT_STREQ(image->GetTextureId().c_str(), "half");
    EXPECT_EQ(image->GetPos(), zu::misc::Vector<float>(3, 4));

    // The mode is passed on: a state load reads no texture.
    const boost::intrusive_ptr<CBaseSceneObject> state(CScene::LoadObject(xml.Element(), true));
    ASSERT_NE(dynamic_cast<const CImageObject*>(state.get()), nullptr);
    EXPECT_TRUE(state->GetSourceId().empty());
}

TEST_F(SceneObjectLoaderTest, OtherTypesGiveNothing)
{
    for (const char* element : {"<object id='a' type='Image'/>", "<object id='a' type=''/>", "<object id='a'/>",
                                "<object id='a' type='area'/>"}) {
        const ParsedXml xml(element);
        EXPECT_EQ(CScene::LoadObject(xml.Element(), false), nullptr) << element;
    }
    EXPECT_EQ(CScene::LoadObject(nullptr, false), nullptr);
}

} // namespace
} // namespace qe
