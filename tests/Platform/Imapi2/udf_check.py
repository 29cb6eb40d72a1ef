#!/usr/bin/python3
"""Reads the UDF view of an image with pycdlib (strict parser) and compares it
with a source folder: the same folders and files, the same bytes.

udf_check.py IMAGE SOURCE [--shared]
  --shared  also require every file's UDF extent to be its Rock Ridge
            (ISO 9660) and Joliet extent: the data is stored once.
Prints "OK" and exits 0, or prints the differences and exits 1.
"""
import io
import os
import sys

import pycdlib


def main():
    image, source = sys.argv[1], sys.argv[2]
    shared = '--shared' in sys.argv[3:]
    problems = []
    iso = pycdlib.PyCdlib()
    iso.open(image)
    if not iso.has_udf():
        print('no UDF')
        return 1
    part_start = iso.udf_main_descs.partitions[0].part_start_location

    seen = set()
    for folder, dirs, files in iso.walk(udf_path='/'):
        for name in dirs:
            seen.add(os.path.join(folder, name) + '/')
        for name in files:
            path = os.path.join(folder, name)
            seen.add(path)
            local = os.path.join(source, path.lstrip('/'))
            out = io.BytesIO()
            iso.get_file_from_iso_fp(out, udf_path=path)
            if not os.path.isfile(local):
                problems.append('extra file ' + path)
            elif out.getvalue() != open(local, 'rb').read():
                problems.append('other bytes in ' + path)
            if shared and os.path.getsize(local) > 0:
                entry = iso.get_record(udf_path=path)
                udf_lba = part_start + entry.alloc_descs[0].log_block_num
                iso_lba = iso.get_record(rr_path=path).extent_location()
                if udf_lba != iso_lba:
                    problems.append('%s: UDF data at %d, ISO 9660 data at %d' % (path, udf_lba, iso_lba))
                # Joliet keeps names up to 64 characters whole, with a version.
                if iso.has_joliet() and all(len(part) <= 64 for part in path.split('/')):
                    try:
                        joliet_lba = iso.get_record(joliet_path=path + ';1').extent_location()
                    except pycdlib.pycdlibexception.PyCdlibInvalidInput:
                        joliet_lba = None
                    if udf_lba != joliet_lba:
                        problems.append('%s: UDF data at %d, Joliet data at %s' % (path, udf_lba, joliet_lba))

    expected = set()
    for folder, dirs, files in os.walk(source):
        rel = '/' + os.path.relpath(folder, source).lstrip('.')
        rel = rel if rel.endswith('/') else rel + '/'
        for name in dirs:
            expected.add(rel + name + '/')
        for name in files:
            expected.add(rel + name)
    for path in sorted(expected - seen):
        problems.append('missing ' + path)
    for path in sorted(seen - expected):
        if path.endswith('/'):
            problems.append('extra folder ' + path)
    iso.close()
    print('\n'.join(problems) if problems else 'OK')
    return 1 if problems else 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except Exception as error:  # pycdlib raises on any damaged structure
        print('pycdlib: %s: %s' % (type(error).__name__, error))
        sys.exit(2)
