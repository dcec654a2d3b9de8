#include "pidigitstring.h"

#include <algorithm>

#include "pigenerator.h"

std::string pidigitstring(int32_t n)
{
    return pidigitstring_observed(n, nullptr, nullptr);
}

std::string pidigitstring_observed(int32_t n, pigenerator::batch_observer observer, void *context)
{
    // The generator first: a count it refuses allocates nothing else.
    pigenerator generator(n, observer, context);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    // generate works on its own copy of the generator, one call per
    // character, first character first.
    std::generate(text.begin(), text.end(),
                  [copy = generator]() mutable { return copy.nextdigit(); });
    return text;
}
