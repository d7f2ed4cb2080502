/* The symbols of libveltrix that other programs may use; everything else stays inside it. */
#ifndef VELTRIX_EXPORT_H
#define VELTRIX_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define VELTRIX_API __attribute__((visibility("default")))
#else
#define VELTRIX_API
#endif

#endif
