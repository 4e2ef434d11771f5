/*
 * Turns a text into a quest identifier; the test only decides on the warning (88 characters warn,
 * 87 do not), and IdString does the cutting.
 */
#include "qe/Identifier.h"

#include "zu/diag/Log.h"

namespace qe {

IdString MakeId(const std::string& text)
{
    if (text.size() > IdString::kMaxLength)
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Identifier longer than %lu characters cut: \"%s\"", IdString::kMaxLength,
                                         text.c_str());
    return IdString(text);
}

} // namespace qe
