/*
 * Decides whether one set matches the find words, reading its description file anew on each call.
 * Problems with the description go to the error output but do not stop the match.
 */
#include "SetFinder.h"

#include "DescriptionReader.h"
#include "Escaping.h"
#include "FindIndex.h"

SetFinder::SetFinder(std::string_view paWords, Output &paErrors)
    : fQuery(paWords), fErrors(paErrors) {}

bool SetFinder::Matches(std::string_view paPrefix, const std::string &paXmlPath) {
    if (fQuery.MatchesEverything()) {
        return true;
    }
    // "/rec/cam1" is matched as "cam1", so words found only in folder names do not count; a prefix
    // without '/' is used whole.
    const std::size_t slash = paPrefix.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? paPrefix : paPrefix.substr(slash + 1);
    const Description description =
        paXmlPath.empty() ? Description() : ReadDescriptionFile(paXmlPath);
    if (!paXmlPath.empty()) {
        // A description read without notes leaves this empty, and nothing is reported.
        const std::string said = description.Status() == DescriptionStatus::Read
                                     ? description.Notes()
                                     : description.Problem() + "; matched by name alone";
        if (!said.empty()) {
            std::string &text = fErrors.Text();
            text += "orvanta-sets: ";
            AppendEscapedText(text, paXmlPath);
            text += ": " + said + "\n";
            fErrors.WriteWhenFull();
        }
    }
    return MatchesSet(fQuery, name, description);
}
