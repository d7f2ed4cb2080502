/* Built against an installed libveltrix with pkg-config: repairs standard input to standard output
 * and names the verdict and the chain on standard error. */
#include <stdio.h>
#include <stdlib.h>

#include <veltrix/veltrix.h>

int main(void) {
  static char input[1 << 16];
  const size_t n = fread(input, 1, sizeof input, stdin);
  veltrix_result* r = NULL;
  if (veltrix_repair(NULL, input, n, &r) != VELTRIX_OK) return 1;
  veltrix_verdict verdict;
  size_t size = 0;
  char variant[64] = "";
  veltrix_result_verdict(r, &verdict);
  veltrix_result_output(r, NULL, 0, &size);
  char* out = malloc(size + 1);
  if (!out || veltrix_result_output(r, out, size + 1, &size) != VELTRIX_OK) return 1;
  size_t variant_size = 0;
  if (verdict == VELTRIX_REPAIRED) veltrix_result_variant(r, 0, variant, sizeof variant, &variant_size);
  fwrite(out, 1, size, stdout);
  fprintf(stderr, "%s %s %s\n", veltrix_version(), veltrix_verdict_name(verdict), variant);
  free(out);
  veltrix_result_free(r);
  return 0;
}
