#pragma once
// What the registration files share: refusing a script's call with a script
// error, checking the texts and paths scripts pass, creating namespace tables,
// and the declarations BindMisc, BindCore and BindGraphics assemble into
// their namespaces.
#include "zu/lua/mluabind/impl/Declarator.h"

#include <string>

namespace zu::lua {

class CLua;
struct ScriptPath;

// Reports a refused call through the state whose call is being served, as
// "<who>: error - <what>.": the call then yields nil (or nothing).
void ReportScriptError(const char* who, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reports a child refused because it is the parent it was to join or holds
// it: every pass over the tree would go round for ever.
void ReportTreeLoop(const char* who, const char* child, const char* parent);

// False, after reporting it, when the child (a holder) is the parent it is
// to join or holds it, by the parent's own test: (parent.*Within)(*child).
// The engine refuses such a child too, with a log line only; a script's call
// is refused here with a script error. True for an empty holder.
template <auto Within, class Parent, class Holder>
bool JoinsWithoutLoop(const char* who, const Parent& parent, const Holder& child)
{
    if (!child || !(parent.*Within)(*child))
        return true;
    ReportTreeLoop(who, child->GetId().c_str(), parent.GetId().c_str());
    return false;
}

// False, after reporting, for a nil text.
bool IsText(const char* text, const char* who);
bool IsText(const wchar_t* text, const char* who);
// False, after reporting, for a path that is not one text: a NUL inside it
// would make the file functions act on the part before it.
bool IsPath(const std::wstring& path, const char* who);
bool IsPath(const std::string& path, const char* who);
bool IsPath(const ScriptPath& path, const char* who);

// The namespace tables along the dotted path, from the globals; existing
// tables are kept, missing ones created (a value that is not a table stops
// the walk and is left alone).
void DeclareNamespace(CLua& lua, const char* path);

// Sections of BindMisc's declaration, each a scope without a name of its own
// (added to another scope, its items take that scope's path).
mluabind::i::DeclaratorClass& DeclareTextFunctions();  // the globals FormatString, T_, _T
mluabind::i::DeclaratorClass& DeclareFixedStrings();   // zu.StringW124 ... zu.StringA24
mluabind::i::DeclaratorClass& DeclareGeometry();       // the vectors, rectangles, quads, matrices of zu.misc
mluabind::i::DeclaratorClass& DeclareFileFunctions();  // paths, files, the working directory
mluabind::i::DeclaratorClass& DeclareXmlWriter();      // zu.misc.CXmlWriter and CXmlElement
// The scope "anim" that becomes zu.misc.anim.
mluabind::i::DeclaratorClass& DeclareAnimation();

// Sections of BindCore's zu.core, in the same way.
mluabind::i::DeclaratorClass& DeclareSettings(); // CSettingsGroup, SettingsGroupPtrT, CSettings
mluabind::i::DeclaratorClass& DeclareTimers();   // the timers, their wrappers and the time manager

// Sections of BindGraphics's zu.graphics.
mluabind::i::DeclaratorClass& DeclareTextures(); // CSurface, UVRect, CTexture
mluabind::i::DeclaratorClass& DeclareImages();   // CParticleSystem, CImage
mluabind::i::DeclaratorClass& DeclareVideos();   // CVideoPlayer, COpaqueVideo, CTranslucentVideo

} // namespace zu::lua
