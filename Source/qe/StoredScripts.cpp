#include "qe/StoredScripts.h"

namespace qe {

void WrapStoredScript(std::string& text, const char* name, const char* parameters, const char* prologue,
                      const std::string& script, const char* epilogue)
{
    text.clear();
    text += "function ";
    text += name;
    text += "(";
    text += parameters;
    text += ")\n";
    text += prologue;
    text += script;
    text += epilogue;
    text += "\nend";
}

std::string MakeInitScriptChunk(const std::string& script)
{
    return "__g_InitScript = function () " + script + "\nend";
}

} // namespace qe
