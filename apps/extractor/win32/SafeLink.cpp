/*
 * Lets a link through only when it begins, in upper or lower case, with one of a few prefixes; a
 * control character anywhere in it gives the empty result.
 */
#include "SafeLink.h"

#include "host/HostPath.h"
#include "host/WideText.h"

std::u16string SafeLinkAddress(const std::u16string& link) {
  const std::string text = host::ToNarrow(link);
  if (host::HasControlCharacter(text)) return {};
  for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"}) {
    if (host::StartsWithNoCase(text, scheme)) return link;
  }
  return host::StartsWithNoCase(text, "www.") ? u"http://" + link : std::u16string();
}
