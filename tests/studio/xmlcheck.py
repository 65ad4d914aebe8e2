"""Reads a settings-object XML file with Python's own parser and prints its root and elements as JSON."""
import json
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
print(json.dumps({"root": root.tag, "keys": [child.tag for child in root],
                  "values": {child.tag: (child.text or "") for child in root}}))
