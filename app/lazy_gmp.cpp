// GMP, loaded by the first amount of money it computes. Nothing before the
// sign-in screen's first frame does; loading it with the application library
// cost the first frame a library (about 120 kB resident). The C++ classes of
// gmpxx are inline over these C functions, which the header renames
// (mpz_add is __gmpz_add); these definitions carry the same names.
#include <gmp.h>

#include "app/lazy_library.h"

#define GMP_LIBRARY "libgmp.so.10"

CARRIMO_LAZY_LIBRARY(gmpLibrary, GMP_LIBRARY)

#define FORWARD(ret, name, params, args) CARRIMO_LAZY_FORWARD(gmpLibrary, GMP_LIBRARY, ret, name, params, args)
#define FORWARD_NOTHROW(ret, name, params, args) \
    CARRIMO_LAZY_FORWARD_SPEC(gmpLibrary, GMP_LIBRARY, ret, name, params, args, noexcept)

FORWARD_NOTHROW(void, __gmp_get_memory_functions,
                (void* (**allocate)(size_t), void* (**reallocate)(void*, size_t, size_t),
                 void (**release)(void*, size_t)),
                (allocate, reallocate, release))
FORWARD(void, __gmpz_add, (mpz_ptr r, mpz_srcptr a, mpz_srcptr b), (r, a, b))
FORWARD(void, __gmpz_add_ui, (mpz_ptr r, mpz_srcptr a, unsigned long b), (r, a, b))
FORWARD(void, __gmpz_clear, (mpz_ptr x), (x))
FORWARD(unsigned long, __gmpz_fdiv_q_ui, (mpz_ptr q, mpz_srcptr n, unsigned long d), (q, n, d))
FORWARD(unsigned long, __gmpz_fdiv_qr_ui, (mpz_ptr q, mpz_ptr r, mpz_srcptr n, unsigned long d), (q, r, n, d))
FORWARD_NOTHROW(int, __gmpz_fits_slong_p, (mpz_srcptr x), (x))
FORWARD_NOTHROW(long, __gmpz_get_si, (mpz_srcptr x), (x))
FORWARD(char*, __gmpz_get_str, (char* out, int base, mpz_srcptr x), (out, base, x))
FORWARD_NOTHROW(void, __gmpz_init, (mpz_ptr x), (x))
FORWARD(void, __gmpz_init_set_si, (mpz_ptr x, signed long v), (x, v))
FORWARD(void, __gmpz_mul_ui, (mpz_ptr r, mpz_srcptr a, unsigned long b), (r, a, b))
FORWARD(void, __gmpz_set, (mpz_ptr r, mpz_srcptr a), (r, a))
FORWARD(void, __gmpz_set_si, (mpz_ptr r, signed long v), (r, v))
FORWARD(int, __gmpz_set_str, (mpz_ptr r, const char* text, int base), (r, text, base))
FORWARD(void, __gmpz_sub, (mpz_ptr r, mpz_srcptr a, mpz_srcptr b), (r, a, b))
FORWARD(void, __gmpz_sub_ui, (mpz_ptr r, mpz_srcptr a, unsigned long b), (r, a, b))
// Inline in the header, called as functions where the compiler does not
// inline (debug builds).
FORWARD(void, __gmpz_abs, (mpz_ptr r, mpz_srcptr a), (r, a))
FORWARD_NOTHROW(int, __gmpz_cmp_si, (mpz_srcptr a, signed long b), (a, b))
FORWARD_NOTHROW(int, __gmpz_fits_ulong_p, (mpz_srcptr x), (x))
FORWARD_NOTHROW(unsigned long, __gmpz_get_ui, (mpz_srcptr x), (x))
FORWARD(void, __gmpz_mul_si, (mpz_ptr r, mpz_srcptr a, long b), (r, a, b))
FORWARD(void, __gmpz_neg, (mpz_ptr r, mpz_srcptr a), (r, a))
