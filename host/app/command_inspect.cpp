// panelhost inspect: the module's records, then what each gauge shows and reads
// after one panel cycle with the model's starting values and the --set values.

#include <cstdio>

#include "command_support.h"
#include "gauge_survey.h"
#include "inspect_module.h"
#include "render.h"

namespace host {

int inspect_command(const CommandLine& c, const CommandHost& host) {
    if (file_kind(c.positional[0]) == FileKind::text)
        refuse_text_as_module("inspect", c.positional[0]);
    const CommandSession opened = open_session(c, host);
    Session& session = *opened.session;
    inspect::Node document = inspect_module_document(*opened.platform, c.positional[0]);
    with_warnings(session, [&] {
        add_module_survey(document, session, c.positional[0]);
        const std::string out =
            c.json ? inspect::render_json(document) : inspect::render_text(document);
        std::fwrite(out.data(), 1, out.size(), stdout);
    });
    return EXIT_DONE;
}

}  // namespace host
