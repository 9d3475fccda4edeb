# Prints every section, key and value of an INI file as configparser reads it, keys as written.
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None, strict=False)
parser.optionxform = str
with open(sys.argv[1], encoding=sys.argv[2] if len(sys.argv) > 2 else "utf-8") as f:
    parser.read_file(f)
for section in parser.sections():
    for key, value in parser.items(section, raw=True):
        print(f"{section}|{key}|{value}")
