/* Included first into every source of the asn1c runtime (see CMakeLists.txt).
 * The runtime's debug lines are off, but then ASN_DEBUG is a function whose
 * arguments are still evaluated: tag names are printed with snprintf for
 * every element decoded, well over half of the decoding time. Defined as an
 * empty macro, the arguments go too. */
#define ASN_DEBUG(...) ((void)0)
