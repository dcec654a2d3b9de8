#include "stream/pidigitstring.h"

#include <algorithm>
#include <utility>

#include "stream/pigenerator.h"

namespace stream {

std::string pidigitstring(int32_t n)
{
    return pidigitstring_observed(n, nullptr, nullptr);
}

std::string pidigitstring_observed(int32_t n, step_observer observer, void *context)
{
    // The generator first: a count it refuses allocates nothing else.
    pigenerator generator(n, observer, context);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    // generate works on its own generator, one call per character, first
    // character first. The builder's generator is moved into it, never
    // called, so one remainder array exists at a time.
    std::generate(text.begin(), text.end(),
                  [own = std::move(generator)]() mutable { return own.nextdigit(); });
    return text;
}

}  // namespace stream
