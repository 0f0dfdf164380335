"""Certificates made for the tests, with the openssl command."""

import datetime
import os
import subprocess
import tempfile

CA_SETTINGS = """
[ca]
default_ca = tests
[tests]
dir = .
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
unique_subject = no
[any]
organizationName = optional
commonName = supplied
"""

EXTENSIONS = {
    "authority": "basicConstraints=critical,CA:true\nkeyUsage=keyCertSign,cRLSign\n",
    "server": "basicConstraints=critical,CA:false\nextendedKeyUsage=serverAuth\n",
}


def run(folder, *words):
    done = subprocess.run(words, cwd=folder, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(words)}\n{done.stderr}")
    return done.stdout


def read(folder, name):
    with open(os.path.join(folder, name), encoding="ascii") as file:
        return file.read()


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
        file.write(text)


def der_time(time):
    return time.strftime("%y%m%d%H%M%SZ")


def subject(organization, common_name):
    """As openssl's option -subj takes it."""
    return "".join(f"/{name}=" + value.replace("\\", "\\\\").replace("/", "\\/")
                   for name, value in (("O", organization), ("CN", common_name)))


class Authority:
    """A root and an authority below it, which issues servers' certificates."""

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory()
        self.folder = self._folder.name
        write(self.folder, "ca.cnf", CA_SETTINGS)
        write(self.folder, "index.txt", "")
        write(self.folder, "serial", "1001\n")
        for kind, text in EXTENSIONS.items():
            write(self.folder, f"{kind}.ext", text)
        self._make_root()
        self._issue("issuing", subject("Example", "Example Device CA 2"), "root", "authority",
                    datetime.timedelta(days=1825))

    def _make_root(self):
        run(self.folder, "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
            "ec_paramgen_curve:P-256", "-nodes", "-days", "3650", "-subj",
            subject("Example", "Example Root CA"), "-keyout", "root.key", "-out", "root.crt")

    def _issue(self, name, whose, issuer, kind, lifetime):
        run(self.folder, "openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
            "ec_paramgen_curve:P-256", "-nodes", "-utf8", "-subj", whose,
            "-keyout", f"{name}.key", "-out", f"{name}.csr")
        self._sign(name, issuer, kind, lifetime)

    def _sign(self, name, issuer, kind, lifetime):
        now = datetime.datetime.now(datetime.timezone.utc)
        run(self.folder, "openssl", "ca", "-batch", "-notext", "-config", "ca.cnf",
            "-cert", f"{issuer}.crt", "-keyfile", f"{issuer}.key", "-in", f"{name}.csr",
            "-out", f"{name}.crt", "-extfile", f"{kind}.ext", "-utf8",
            "-startdate", der_time(now - datetime.timedelta(hours=1)),
            "-enddate", der_time(now + lifetime))

    def root(self):
        return read(self.folder, "root.crt")

    def issuing(self):
        return read(self.folder, "issuing.crt")

    def chain(self):
        return self.issuing() + self.root()

    def server(self, common_name, lifetime=datetime.timedelta(days=300), organization="Example"):
        """A server's certificate, its chain and its private key as one text."""
        self._issue("server", subject(organization, common_name), "issuing", "server", lifetime)
        return read(self.folder, "server.crt") + self.chain() + read(self.folder, "server.key")

    def certificate_for(self, request):
        """The certificate that answers a signing request, with its chain."""
        write(self.folder, "asked.csr", request)
        self._sign("asked", "issuing", "server", datetime.timedelta(days=300))
        return read(self.folder, "asked.crt") + self.chain()


def describe_request(request):
    """What OpenSSL reads in a signing request whose signature holds."""
    done = subprocess.run(["openssl", "req", "-noout", "-verify", "-text"], input=request,
                          capture_output=True, text=True, check=True)
    return done.stdout


def der_of(certificate):
    """The first certificate of a text as DER."""
    return subprocess.run(["openssl", "x509", "-outform", "DER"], input=certificate.encode(),
                          capture_output=True, check=True).stdout


def key_of(text):
    return text[text.index("-----BEGIN PRIVATE KEY-----"):]
